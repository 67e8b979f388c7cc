#pragma once

#include "panels/MethodPanel.h"
#include "panels/PasswordStrength.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class VNByPasswordBox;
}

namespace vornik::panels {

// The panel of the password method: a password field with an estimate of
// its strength below it, the choice between Encrypt and Decrypt and a perform
// button. It holds no data of its own; the field's text is read afresh at
// every use.
class VNByPasswordBox : public MethodPanel
{
    Q_OBJECT

public:
    explicit VNByPasswordBox(QWidget* parent = nullptr);
    ~VNByPasswordBox() override;

    // The panel starts active.
    void awakeFromNib() override;

    QLabel* encryptionDecryptionPasswordLabel() const;
    QLineEdit* encryptionDecryptionPasswordField() const;
    QComboBox* encryptionDecryptionPasswordPopUpButton() const;
    // The line that says how strong the typed password is; empty while the
    // field is.
    QLabel* passwordStrengthLabel() const;
    QPushButton* performEncryptDecryptPasswordButton() const;

    // Active: captions black, field, pop-up and perform button enabled.
    // Inactive: captions gray, the controls disabled. Texts and the selected
    // operation stay as they are.
    void setActive(bool active) override;
    void perform() override;

public slots:
    // Checks the input in a fixed order, presenting the first sheet that
    // applies; otherwise encrypts or decrypts the source text with the typed
    // password and replaces the whole destination text with the result.
    void performEncryptDecryptByPassword();

protected:
    QComboBox* operationPopUp() const override;

private:
    void showPasswordStrength();

    std::unique_ptr<Ui::VNByPasswordBox> m_form;
    // The field's description as the interface file gives it, and the
    // level it tells besides.
    QString m_fieldDescription;
    PasswordStrength::Level m_describedLevel = PasswordStrength::Level::None;
};

} // namespace vornik::panels
