/*
 * Beeps, then emits sounded() from one shared object that lives until program exit.
 */
#include "panels/SystemBeep.h"

#include <QApplication>

namespace vornik::panels {

SystemBeep* SystemBeep::instance()
{
    static SystemBeep beep;
    return &beep;
}

void SystemBeep::sound()
{
    QApplication::beep();
    emit instance()->sounded();
}

} // namespace vornik::panels
