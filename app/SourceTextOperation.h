#pragma once

#include "panels/PanelRules.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

class QStatusBar;

namespace vornik::panels {
class MethodPanel;
}

namespace vornik::app {

// The Encrypt/Decrypt choice follows a source text that arrives whole: a
// text opened from a file, the result used as the source, a paste or drop
// that makes up the source view's whole text. Both method panels are set to
// decrypt an encrypted text and to encrypt any other, so that whichever
// method is chosen, Perform does what the text calls for; the status bar
// says which was chosen. Typing and edits within a text change nothing: what
// the user chose there stands.
class SourceTextOperation : public QObject
{
    Q_OBJECT

public:
    SourceTextOperation(QList<panels::MethodPanel*> panels, QStatusBar* statusBar,
                        QObject* parent = nullptr);

    // Decrypt for an encrypted text, Encrypt for any other.
    [[nodiscard]] static panels::PanelOperation calledFor(QStringView text);
    // "The source is an encrypted text: Decrypt chosen", or the plain one.
    [[nodiscard]] static QString chosenLine(panels::PanelOperation operation);

    // Sets every panel's choice to what the text calls for and returns the
    // line that says so, for a caller that shows it with its own.
    [[nodiscard]] QString choose(QStringView text);

public slots:
    // The same, with the line shown in the status bar.
    void follow(const QString& text);

private:
    QList<panels::MethodPanel*> m_panels;
    QStatusBar* m_statusBar;
};

} // namespace vornik::app
