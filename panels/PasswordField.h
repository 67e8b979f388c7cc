#pragma once

#include <QLineEdit>

namespace vornik::panels {

// The password field: a line edit that assistive technology reads as it
// is shown. While the password is hidden, its text reads as the masks the
// field draws, one for each character, so that a screen reader can say how
// many have been typed without saying which; shown, it reads as shown. (Qt's
// own line edit gives a hidden text as nothing at all.) Its changes reach
// assistive technology as masks too (MaskedFieldAccessibility.h).
class PasswordField : public QLineEdit
{
    Q_OBJECT

public:
    explicit PasswordField(QWidget* parent = nullptr);

    // The text as the field shows it: the masks while hidden.
    QString shownText() const;

    // The character a line edit draws for each hidden one.
    static QChar maskCharacter(const QLineEdit* field);
};

} // namespace vornik::panels
