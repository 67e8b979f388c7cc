#pragma once

#include "cipher/CipherDirection.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFrame>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QStringList>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vornik::panels {

// A strip across the top of the window for a file the program was started
// with (vornik FILE, as a file manager opens it): it names the file, says
// whether it will be encrypted or decrypted and into which file, and offers
// the button that runs the command. Return in the password field presses
// that button while the strip is shown. The command itself is the caller's:
// confirmed() hands it the paths offered, as the file system's bytes.
class PendingFileBanner : public QFrame
{
    Q_OBJECT

public:
    explicit PendingFileBanner(QWidget* parent = nullptr);

    // Shows the strip for one file's run: source, written to destination
    // (as CRYPT names it). Return in passwordField confirms from
    // now on, until the strip is withdrawn.
    void offer(cipher::CipherDirection direction, const QByteArray& source,
               const QByteArray& destination, QLineEdit* passwordField);
    // Shows the strip for several files and folders, which hold `files` files
    // to be encrypted or decrypted as one batch.
    void offerSeveral(const QByteArrayList& paths, cipher::CipherDirection direction,
                      qsizetype files, QLineEdit* passwordField);
    // Shows that the file is not there: nothing to confirm, only to dismiss.
    void offerMissing(const QString& path);
    // Shows why nothing can be offered (the files could not be planned).
    void offerNothing(const QString& why);
    // Hides the strip; Return in the field does its usual work again.
    void withdraw();

    // Compact, for a low window where the strip stands in a narrow column:
    // the buttons go under the message, and a file's message names its
    // folder once (the file and what it is written to are side by side
    // there). The full message stays the strip's tooltip and description.
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

    // While a run lives the button is disabled and Return in the field
    // confirms nothing; the offer stays.
    void holdWhileRunning(bool running);

    bool isOffered() const { return !m_offered.isEmpty(); }
    // The one file offered, as shown; empty when none or several are.
    QString path() const;
    QLabel* messageLabel() const { return m_message; }
    QPushButton* confirmButton() const { return m_confirm; }
    QToolButton* dismissButton() const { return m_dismiss; }

signals:
    // The user asked for the command on what was offered: the button, or Return.
    void confirmed(const QByteArrayList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void confirm();
    // The strip's message, which its description repeats for screen readers;
    // `compact` is what it says when compact, where that is shorter.
    void showMessage(const QString& message, const QString& compact = QString());
    void placeParts();
    void watchPasswordField(QLineEdit* field);

    QGridLayout* m_layout = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_confirm = nullptr;
    QToolButton* m_dismiss = nullptr;
    // Held as a QObject: events reach the filter while the field is being
    // destroyed, when it is no longer a QLineEdit.
    QPointer<QObject> m_passwordField;
    QByteArrayList m_offered;
    bool m_several = false;
    bool m_held = false;
    bool m_compact = false;
    QMargins m_normalMargins;
    QString m_fullMessage;
    QString m_compactMessage;
};

} // namespace vornik::panels
