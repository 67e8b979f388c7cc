#pragma once

#include "cipher/FileCommandFlow.h"

#include <functional>
#include <memory>
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace Ui {
class PasswordConfirmationDialog;
}

namespace vornik::panels {

// The question before files are encrypted with a password the user has not
// seen: the password typed once more, in a masked field like the main one
// (nothing copied out of it, read to assistive technology as masks). The
// Encrypt button compares it with the password field's text at that moment;
// Cancel, Escape and the close button answer Cancelled. Window-modal, opened
// with open(); the answer comes once the dialog has closed, and the typed
// text is overwritten and cleared then, whatever the answer. It is never
// kept, logged or shown.
class PasswordConfirmation : public QDialog
{
    Q_OBJECT

public:
    using Answer = cipher::FileCommandFlow::Confirmation;

    // password: the text to compare with, read when the user confirms.
    PasswordConfirmation(QWidget* window, std::function<QString()> password,
                         std::function<void(Answer)> answer);
    ~PasswordConfirmation() override;

    QLineEdit* field() const;
    QPushButton* encryptButton() const;

    // Clears the field, and overwrites the text it held where it was held.
    static void wipe(QLineEdit* field);
    // Overwrites the characters in place when this string alone holds them;
    // characters shared with another string (or a literal's) are left to it.
    // Says whether it overwrote them.
    static bool overwrite(QString& text);

    void done(int result) override;

private:
    std::unique_ptr<Ui::PasswordConfirmationDialog> m_form;
    std::function<QString()> m_password;
    std::function<void(Answer)> m_answer;
};

} // namespace vornik::panels
