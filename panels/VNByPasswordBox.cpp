#include "panels/VNByPasswordBox.h"

#include "app/ApplicationController.h"
#include "app/MessageSheets.h"
#include "cipher/TextPipeline.h"
#include "panels/PanelRules.h"
#include "ui_VNByPasswordBox.h"

#include <QPlainTextEdit>

namespace vornik::panels {

VNByPasswordBox::VNByPasswordBox(QWidget* parent)
    : QGroupBox(parent), m_form(std::make_unique<Ui::VNByPasswordBox>())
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

void VNByPasswordBox::connectWindow(app::MessageSheets* sheets, QPlainTextEdit* sourceTextView,
                                    QPlainTextEdit* destinationTextView,
                                    app::ApplicationController* controller)
{
    m_sheets = sheets;
    m_sourceTextView = sourceTextView;
    m_destinationTextView = destinationTextView;
    m_controller = controller;
}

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

void VNByPasswordBox::setEncryptionMethodByPassword()
{
    setActive(true);
}

void VNByPasswordBox::setEncryptionMethodByNumericalSequence()
{
    setActive(false);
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
    if (!m_sheets || !m_sourceTextView || !m_destinationTextView || !m_controller)
        return;
    // Return in the field must not act while the method is not chosen.
    if (!m_form->performEncryptDecryptPasswordButton->isEnabled())
        return;

    const QString password = m_form->encryptionDecryptionPasswordField->text();
    if (password.isEmpty()) {
        m_sheets->present(app::SheetTag::EmptyPassword);
        return;
    }
    const PanelOperation operation =
        panelOperationForTitle(m_form->encryptionDecryptionPasswordPopUpButton->currentText());
    if (const auto refusal = sourceTextRefusal(operation, cipher::plainTextOf(m_sourceTextView))) {
        m_sheets->present(*refusal);
        return;
    }
    if (operation == PanelOperation::None)
        return;

    const cipher::PipelineResult result = operation == PanelOperation::Encrypt
                                              ? m_controller->encryptUsingPassword(password)
                                              : m_controller->decryptUsingPassword(password);

    if (result.hasResult())
        m_destinationTextView->setPlainText(*result.text);
    else
        m_sheets->presentFailure(result.failureMessage());
}

} // namespace vornik::panels
