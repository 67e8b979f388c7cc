#pragma once

#include <memory>
#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class VNByPasswordBox;
}

namespace vornik::app {
class ApplicationController;
class MessageSheets;
} // namespace vornik::app

namespace vornik::panels {

// The panel of the password method: a password field, the choice between
// Encrypt and Decrypt and a perform button. It holds no data of its own; the
// field's text is read afresh at every use.
class VNByPasswordBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit VNByPasswordBox(QWidget* parent = nullptr);
    ~VNByPasswordBox() override;

    // The references to the main window's sheets, its text views and the
    // controller that runs the text pipeline; called once after the window
    // is built, before awakeFromNib().
    void connectWindow(app::MessageSheets* sheets, QPlainTextEdit* sourceTextView,
                       QPlainTextEdit* destinationTextView, app::ApplicationController* controller);
    // The panel starts active.
    void awakeFromNib();

    QLabel* encryptionDecryptionPasswordLabel() const;
    QLineEdit* encryptionDecryptionPasswordField() const;
    QComboBox* encryptionDecryptionPasswordPopUpButton() const;
    QPushButton* performEncryptDecryptPasswordButton() const;

    // Active: label black, field, pop-up and perform button enabled.
    void setEncryptionMethodByPassword();
    // Inactive: label gray, the three controls disabled. Texts and the
    // selected operation stay as they are.
    void setEncryptionMethodByNumericalSequence();

public slots:
    // Checks the input in a fixed order, presenting the first sheet that
    // applies; otherwise encrypts or decrypts the source text with the typed
    // password and replaces the whole destination text with the result.
    void performEncryptDecryptByPassword();

private:
    void setActive(bool active);

    std::unique_ptr<Ui::VNByPasswordBox> m_form;
    app::MessageSheets* m_sheets = nullptr;
    QPlainTextEdit* m_sourceTextView = nullptr;
    QPlainTextEdit* m_destinationTextView = nullptr;
    app::ApplicationController* m_controller = nullptr;
};

} // namespace vornik::panels
