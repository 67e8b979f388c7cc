#pragma once

#include <QApplication>
#include <QCursor>

namespace vornik::panels {

// The busy cursor over the whole application for as long as this lives,
// whatever way the work it covers ends.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace vornik::panels
