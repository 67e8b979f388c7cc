#include "panels/MethodPanel.h"

namespace vornik::panels {

MethodPanel::MethodPanel(EncryptionMethod method, QWidget* parent)
    : QGroupBox(parent), m_method(method)
{
}

void MethodPanel::connectWindow(const Wiring& wiring)
{
    Q_ASSERT(wiring.sheets && wiring.sourceTextView && wiring.destinationTextView && wiring.cipher);
    m_wiring = wiring;
    m_wired = true;
}

} // namespace vornik::panels
