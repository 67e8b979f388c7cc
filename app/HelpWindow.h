#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;

namespace vornik::app {

// Vornik's guide, compiled into the program, in a window of its own beside
// the main window: the two methods, what a sequence's password is worth,
// texts, files, keys and where texts go. It is in the language of the
// window's texts where a guide in that language exists, else in English.
// Escape and Close close it.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The guide in the present language.
    static QUrl guideUrl();

    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

} // namespace vornik::app
