#include "panels/PasswordConfirmation.h"

#include "panels/ShownName.h"
#include "ui_PasswordConfirmationDialog.h"

#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace vornik::panels {

PasswordConfirmation::PasswordConfirmation(QWidget* window, std::function<QString()> password,
                                           std::function<void(Answer)> answer)
    : QDialog(window), m_form(std::make_unique<Ui::PasswordConfirmationDialog>()),
      m_password(std::move(password)), m_answer(std::move(answer))
{
    m_form->setupUi(this);
    setWindowModality(Qt::WindowModal);
    // A small question: nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // Wide enough for its sentence on two lines or so, and of the size its
    // contents need: nothing to resize either.
    m_form->explanationLabel->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    QPushButton* encrypt = encryptButton();
    encrypt->setText(tr("&Encrypt"));
    encrypt->setDefault(true);
    nameAsShown(encrypt);
    nameAsShown(m_form->buttonBox->button(QDialogButtonBox::Cancel));
    connect(m_form->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_form->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Nothing to compare until something is typed.
    encrypt->setEnabled(false);
    connect(m_form->confirmationField, &QLineEdit::textChanged, encrypt,
            [encrypt](const QString& text) { encrypt->setEnabled(!text.isEmpty()); });
    m_form->confirmationField->setFocus(Qt::OtherFocusReason);
}

PasswordConfirmation::~PasswordConfirmation()
{
    wipe(m_form->confirmationField);
}

QLineEdit* PasswordConfirmation::field() const
{
    return m_form->confirmationField;
}

QPushButton* PasswordConfirmation::encryptButton() const
{
    return m_form->buttonBox->button(QDialogButtonBox::Ok);
}

void PasswordConfirmation::wipe(QLineEdit* field)
{
    if (!field)
        return;
    // Once the field has let go of its text, this copy is the last holder
    // of the characters typed (unless they came from elsewhere), and they
    // are overwritten where the field kept them. The line edit's undo
    // records of single keystrokes are released by clear() as they are.
    QString held = field->text();
    field->clear();
    overwrite(held);
}

bool PasswordConfirmation::overwrite(QString& text)
{
    // isDetached(): one holder, and not a literal's read-only characters.
    if (text.isEmpty() || !text.isDetached())
        return false;
    text.fill(QChar(u'\0'));
    return true;
}

void PasswordConfirmation::done(int result)
{
    Answer answer = Answer::Cancelled;
    if (result == QDialog::Accepted) {
        // An empty field never confirms (Return before anything was typed).
        const QString typed = m_form->confirmationField->text();
        if (typed.isEmpty())
            return;
        answer = m_password && typed == m_password() ? Answer::Confirmed : Answer::Differs;
    }
    wipe(m_form->confirmationField);
    QDialog::done(result);
    // From the event loop, once the dialog has gone: the answer may open
    // another question.
    if (auto answered = std::exchange(m_answer, {}))
        QTimer::singleShot(0, [answered = std::move(answered), answer] { answered(answer); });
}

} // namespace vornik::panels
