#include "panels/VNByPasswordBox.h"

#include "panels/MessageSheets.h"
#include "panels/PanelRules.h"
#include "panels/PasswordCipher.h"
#include "panels/TextPipeline.h"
#include "ui_VNByPasswordBox.h"

#include <QPlainTextEdit>

namespace vornik::panels {

VNByPasswordBox::VNByPasswordBox(QWidget* parent)
    : MethodPanel(EncryptionMethod::ByPassword, parent),
      m_form(std::make_unique<Ui::VNByPasswordBox>())
{
    m_form->setupUi(this);
    connect(m_form->performEncryptDecryptPasswordButton, &QPushButton::clicked, this,
            &VNByPasswordBox::performEncryptDecryptByPassword);
    connect(m_form->encryptionDecryptionPasswordField, &QLineEdit::returnPressed, this,
            &VNByPasswordBox::performEncryptDecryptByPassword);
    connect(m_form->showPasswordButton, &QToolButton::toggled, this, [this](bool shown) {
        m_form->encryptionDecryptionPasswordField->setEchoMode(shown ? QLineEdit::Normal
                                                                     : QLineEdit::Password);
    });
}

VNByPasswordBox::~VNByPasswordBox() = default;

void VNByPasswordBox::awakeFromNib()
{
    setEncryptionMethodByPassword();
}

QLabel* VNByPasswordBox::encryptionDecryptionPasswordLabel() const
{
    return m_form->encryptionDecryptionPasswordLabel;
}

QLineEdit* VNByPasswordBox::encryptionDecryptionPasswordField() const
{
    return m_form->encryptionDecryptionPasswordField;
}

QComboBox* VNByPasswordBox::encryptionDecryptionPasswordPopUpButton() const
{
    return m_form->encryptionDecryptionPasswordPopUpButton;
}

QPushButton* VNByPasswordBox::performEncryptDecryptPasswordButton() const
{
    return m_form->performEncryptDecryptPasswordButton;
}

void VNByPasswordBox::setActive(bool active)
{
    for (QLabel* caption :
         {m_form->encryptionDecryptionPasswordLabel, m_form->encryptionDecryptionOperationLabel})
        setCaptionActive(caption, active);
    m_form->encryptionDecryptionPasswordField->setEnabled(active);
    m_form->showPasswordButton->setEnabled(active);
    m_form->encryptionDecryptionPasswordPopUpButton->setEnabled(active);
    m_form->performEncryptDecryptPasswordButton->setEnabled(active);
}

void VNByPasswordBox::performEncryptDecryptByPassword()
{
    // Return in the field must not act while the method is not chosen.
    if (!m_form->performEncryptDecryptPasswordButton->isEnabled())
        return;

    const Wiring& window = wiring();
    const QString password = m_form->encryptionDecryptionPasswordField->text();
    if (password.isEmpty()) {
        window.sheets->present(SheetTag::EmptyPassword);
        return;
    }
    const PanelOperation operation =
        panelOperationForTitle(m_form->encryptionDecryptionPasswordPopUpButton->currentText());
    if (const auto refusal = sourceTextRefusal(operation, plainTextOf(window.sourceTextView))) {
        window.sheets->present(*refusal);
        return;
    }
    if (operation == PanelOperation::None)
        return;

    const cipher::PipelineResult result = operation == PanelOperation::Encrypt
                                              ? window.cipher->encryptUsingPassword(password)
                                              : window.cipher->decryptUsingPassword(password);

    if (result.hasResult())
        window.destinationTextView->setPlainText(*result.text);
    else
        window.sheets->presentFailure(result.failureMessage());
}

} // namespace vornik::panels
