#include "panels/PasswordField.h"

#include "panels/MaskedFieldAccessibility.h"

#include <QStyle>

namespace vornik::panels {

PasswordField::PasswordField(QWidget* parent) : QLineEdit(parent)
{
    // Before anything can ask for the field's accessible interface.
    maskHiddenFieldsForAssistiveTechnology();
}

QString PasswordField::shownText() const
{
    switch (echoMode()) {
    case QLineEdit::Normal:
        return text();
    case QLineEdit::NoEcho:
        return {};
    case QLineEdit::Password:
    case QLineEdit::PasswordEchoOnEdit:
        break;
    }
    // Not displayText(): a style that shows the last character typed for a
    // moment would show it there.
    return QString(text().size(), maskCharacter(this));
}

QChar PasswordField::maskCharacter(const QLineEdit* field)
{
    return QChar(
        char16_t(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field)));
}

} // namespace vornik::panels
