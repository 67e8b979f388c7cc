#pragma once

#include "cipher/ToolPaths.h"

#include <QGroupBox>

class QPlainTextEdit;

namespace vornik::app {
class MessageSheets;
}

namespace vornik::panels {

// The panel of the numerical-sequence method.
class VNByNumericalSequenceBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit VNByNumericalSequenceBox(QWidget* parent = nullptr);
    ~VNByNumericalSequenceBox() override;

    // The references to the main window's sheets and text views; called once
    // by the controller after the window is built, before awakeFromNib().
    void connectWindow(app::MessageSheets* sheets, QPlainTextEdit* sourceTextView,
                       QPlainTextEdit* destinationTextView, const cipher::ToolPaths& tools);
    // Sets the panel up inactive with its defaults.
    void awakeFromNib();

    void setEncryptionMethodByPassword();
    void setEncryptionMethodByNumericalSequence();
};

} // namespace vornik::panels
