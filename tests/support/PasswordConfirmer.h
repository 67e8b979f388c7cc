#pragma once

// For the tests of file commands that are not about the confirmation: a
// user who types the password again, as asked, whenever the window asks
// for it before files are encrypted.

#include "panels/PasswordConfirmation.h"

#include <functional>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

class PasswordConfirmer : public QObject
{
public:
    // typed: what the user types into the confirmation (the password field's
    // text, for a user who types it right).
    explicit PasswordConfirmer(std::function<QString()> typed) : m_typed(std::move(typed))
    {
        qApp->installEventFilter(this);
    }
    ~PasswordConfirmer() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

    int asked = 0;
    bool answering = true; // false: the test answers itself

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* confirmation = qobject_cast<vornik::panels::PasswordConfirmation*>(watched);
        if (confirmation && event->type() == QEvent::Show) {
            ++asked;
            if (answering)
                QTimer::singleShot(0, confirmation, [confirmation = QPointer(confirmation), this] {
                    if (!confirmation)
                        return;
                    confirmation->field()->setText(m_typed());
                    confirmation->encryptButton()->click();
                });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<QString()> m_typed;
};
