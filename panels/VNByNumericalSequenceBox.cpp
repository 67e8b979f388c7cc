#include "panels/VNByNumericalSequenceBox.h"

namespace vornik::panels {

VNByNumericalSequenceBox::VNByNumericalSequenceBox(QWidget* parent) : QGroupBox(parent) {}

VNByNumericalSequenceBox::~VNByNumericalSequenceBox() = default;

void VNByNumericalSequenceBox::connectWindow(app::MessageSheets*, QPlainTextEdit*, QPlainTextEdit*,
                                             const cipher::ToolPaths&)
{
}

void VNByNumericalSequenceBox::awakeFromNib() {}

void VNByNumericalSequenceBox::setEncryptionMethodByPassword() {}

void VNByNumericalSequenceBox::setEncryptionMethodByNumericalSequence() {}

} // namespace vornik::panels
