#include "panels/VNByPasswordBox.h"

#include "panels/MessageSheets.h"
#include "panels/PanelRules.h"
#include "panels/PasswordCipher.h"
#include "panels/PasswordStrength.h"
#include "panels/ShownName.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "ui_VNByPasswordBox.h"

#include <QPlainTextEdit>

namespace vornik::panels {

VNByPasswordBox::VNByPasswordBox(QWidget* parent)
    : MethodPanel(EncryptionMethod::ByPassword, parent),
      m_form(std::make_unique<Ui::VNByPasswordBox>())
{
    m_form->setupUi(this);
    setOperationChoices(m_form->encryptionDecryptionPasswordPopUpButton);
    connect(m_form->performEncryptDecryptPasswordButton, &QPushButton::clicked, this,
            &VNByPasswordBox::performEncryptDecryptByPassword);
    connect(m_form->encryptionDecryptionPasswordField, &QLineEdit::returnPressed, this,
            &VNByPasswordBox::performEncryptDecryptByPassword);
    connect(m_form->showPasswordButton, &QToolButton::toggled, this, [this](bool shown) {
        m_form->encryptionDecryptionPasswordField->setEchoMode(shown ? QLineEdit::Normal
                                                                     : QLineEdit::Password);
        // The button names what a press does next; the Alt key that
        // reaches it is one no other control of the panel's state uses.
        m_form->showPasswordButton->setText(shown ? tr("H&ide") : tr("Sho&w"));
        nameAsShown(m_form->showPasswordButton);
    });
    m_fieldDescription = m_form->encryptionDecryptionPasswordField->accessibleDescription();
    // The estimate follows every change of the field, typed or set.
    connect(m_form->encryptionDecryptionPasswordField, &QLineEdit::textChanged, this,
            &VNByPasswordBox::showPasswordStrength);
    // While the field is empty the line is hidden, so that assistive
    // technology meets no empty label, and keeps its room, so that the panel
    // does not jump at the first key typed.
    QSizePolicy keepsRoom = m_form->passwordStrengthLabel->sizePolicy();
    keepsRoom.setRetainSizeWhenHidden(true);
    m_form->passwordStrengthLabel->setSizePolicy(keepsRoom);
    m_form->passwordStrengthLabel->setMinimumHeight(
        m_form->passwordStrengthLabel->fontMetrics().height());
    showPasswordStrength();
    // Named by what they show, as every button of the window is.
    nameAsShown(m_form->showPasswordButton);
    nameAsShown(m_form->performEncryptDecryptPasswordButton);
}

// Defined here because deleting the form needs the complete Ui class, which the header may only
// declare.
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

QLabel* VNByPasswordBox::passwordStrengthLabel() const
{
    return m_form->passwordStrengthLabel;
}

void VNByPasswordBox::showPasswordStrength()
{
    // The estimate reads the field's text in place; only its own copy for
    // the estimator is made, and wiped.
    const PasswordStrength estimate =
        PasswordStrength::of(m_form->encryptionDecryptionPasswordField->text());
    const QString strength = estimate.description();
    m_form->passwordStrengthLabel->setText(strength);
    // Assistive technology reads the line as it is shown.
    m_form->passwordStrengthLabel->setAccessibleName(strength);
    m_form->passwordStrengthLabel->setVisible(!strength.isEmpty());
    // The field, where the focus is while typing, carries the level in its
    // description, changed only when the level changes: a screen reader
    // says a new level once, not a new number at every key.
    if (estimate.level != m_describedLevel) {
        m_describedLevel = estimate.level;
        const QString level = estimate.levelLine();
        //: The password field's description, then the strength level.
        m_form->encryptionDecryptionPasswordField->setAccessibleDescription(
            level.isEmpty() ? m_fieldDescription : tr("%1. %2").arg(m_fieldDescription, level));
    }
}

QComboBox* VNByPasswordBox::encryptionDecryptionPasswordPopUpButton() const
{
    return m_form->encryptionDecryptionPasswordPopUpButton;
}

QComboBox* VNByPasswordBox::operationPopUp() const
{
    return m_form->encryptionDecryptionPasswordPopUpButton;
}

QPushButton* VNByPasswordBox::performEncryptDecryptPasswordButton() const
{
    return m_form->performEncryptDecryptPasswordButton;
}

void VNByPasswordBox::setActive(bool active)
{
    // A password left shown is masked again once the panel is not in use.
    if (!active)
        m_form->showPasswordButton->setChecked(false);
    for (QLabel* caption :
         {m_form->encryptionDecryptionPasswordLabel, m_form->encryptionDecryptionOperationLabel})
        setCaptionActive(caption, active);
    m_form->encryptionDecryptionPasswordField->setEnabled(active);
    m_form->passwordStrengthLabel->setEnabled(active);
    m_form->showPasswordButton->setEnabled(active);
    m_form->encryptionDecryptionPasswordPopUpButton->setEnabled(active);
    m_form->performEncryptDecryptPasswordButton->setEnabled(active);
}

// Needs no check of its own: the slot returns early when the button is disabled.
void VNByPasswordBox::perform()
{
    performEncryptDecryptByPassword();
}

void VNByPasswordBox::performEncryptDecryptByPassword()
{
    // Return in the field must not act while the method is not chosen, nor
    // while a run is held.
    if (!m_form->performEncryptDecryptPasswordButton->isEnabled() || isPerforming())
        return;

    const Wiring& window = wiring();
    const QString password = m_form->encryptionDecryptionPasswordField->text();
    const PanelOperation operation = chosenOperation();
    if (password.isEmpty()) {
        refuse(operation, SheetTag::EmptyPassword);
        return;
    }
    QString sourceText = plainTextOf(window.sourceTextView);
    if (const auto refusal = sourceTextRefusal(operation, sourceText)) {
        refuse(operation, *refusal);
        return;
    }
    if (operation == PanelOperation::None)
        return;

    PasswordCipher* cipher = window.cipher;
    runPipeline(operation,
                {m_form->performEncryptDecryptPasswordButton,
                 m_form->encryptionDecryptionPasswordPopUpButton},
                std::move(sourceText),
                [cipher, operation, password](const QString& text, PasswordCipher::Done done) {
                    if (operation == PanelOperation::Encrypt)
                        cipher->encryptUsingPassword(password, text, std::move(done));
                    else
                        cipher->decryptUsingPassword(password, text, std::move(done));
                });
}

} // namespace vornik::panels
