#include "panels/VNByPasswordBox.h"

#include "app/ApplicationController.h"
#include "app/MessageSheets.h"
#include "cipher/TextPipeline.h"
#include "ui_VNByPasswordBox.h"

#include <QPlainTextEdit>

namespace vornik::panels {

namespace {

const QString encryptTitle = QStringLiteral("Encrypt");
const QString decryptTitle = QStringLiteral("Decrypt");

} // namespace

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
    const QColor captionColour = active ? QColor(Qt::black) : QColor::fromRgbF(0.5, 0.5, 0.5);
    for (QLabel* caption :
         {m_form->encryptionDecryptionPasswordLabel, m_form->encryptionDecryptionOperationLabel}) {
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, captionColour);
        caption->setPalette(palette);
    }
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
    const QString sourceText = cipher::plainTextOf(m_sourceTextView);
    if (sourceText.isEmpty()) {
        m_sheets->present(app::SheetTag::EmptySourceText);
        return;
    }
    const QString operation = m_form->encryptionDecryptionPasswordPopUpButton->currentText();
    const bool encrypted = cipher::hasSaltedPrefix(sourceText);
    if (operation == encryptTitle && encrypted) {
        m_sheets->present(app::SheetTag::AlreadyEncrypted);
        return;
    }
    if (operation == decryptTitle && !encrypted) {
        m_sheets->present(app::SheetTag::NotEncrypted);
        return;
    }

    cipher::PipelineResult result;
    if (operation == encryptTitle)
        result = m_controller->encryptUsingPassword(password);
    else if (operation == decryptTitle)
        result = m_controller->decryptUsingPassword(password);
    else
        return;

    if (result.hasResult())
        m_destinationTextView->setPlainText(*result.text);
    else
        m_sheets->presentFailure(result.failureMessage());
}

} // namespace vornik::panels
