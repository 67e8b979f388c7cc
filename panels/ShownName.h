#pragma once

#include <QString>

class QAbstractButton;

namespace vornik::panels {

// A button's text as a screen reader says it: what the button shows, its
// mnemonic marks taken out ("Perf&orm" is "Perform", "&&" one "&").
QString shownName(const QString& buttonText);

// Names the button for assistive technology by what it shows now; called
// again whenever its text changes, so that the name never lags behind.
void nameAsShown(QAbstractButton* button);

} // namespace vornik::panels
