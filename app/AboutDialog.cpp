/*
 * Adds a Help menu to a menu bar and shows the About box that its first item opens. Choosing About
 * builds a new message box each time, filled with HTML that aboutText composes and
 * licenceAndHomepage ends. No state is kept between calls: library and program versions are mostly
 * compiled in, while the application's domain and the window's icon are read at that moment, so
 * both must be set before the box opens.
 */
#include "app/AboutDialog.h"

#include "app/SecretClipboard.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWidget>

namespace vornik::app {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    // Gives this plain struct a static tr() with a fixed context, so free functions can translate
    // without a QObject class.
    Q_DECLARE_TR_FUNCTIONS(vornik::app::AboutDialog)
};

} // namespace

// The licence, and the homepage the application's domain names.
QString licenceAndHomepage()
{
    QString text = Messages::tr("<p>Vornik is free software under the GNU General Public "
                                "License, version 3 or later (GPL-3.0-or-later).</p>");
    const QString domain = QCoreApplication::organizationDomain();
    // With no domain set, the homepage paragraph is left out, since its link would have no host.
    if (!domain.isEmpty()) {
        const QString homepage = QStringLiteral("https://%1/").arg(domain);
        text += Messages::tr("<p>Homepage: <a href=\"%1\">%2</a></p>").arg(homepage, domain);
    }
    return text;
}

QString aboutText()
{
    // The five values go in through one arg() call, which replaces all markers in a single pass,
    // so a percent sign inside a value is not taken for a marker. The numbers, not the order in
    // the text, pair them: %5, the clear delay cut to whole seconds, stands before %2.
    return Messages::tr(
               "<h3>Vornik %1</h3>"
               "<p>Encrypts and decrypts texts and files with a password, or with a password "
               "derived from a numerical sequence.</p>"
               "<p>A copy of a text that is not encrypted is marked for clipboard managers not "
               "to keep it, and Vornik clears it from the clipboard after %5 seconds and when "
               "it quits. A copy of an encrypted text is an ordinary copy.</p>"
               "<p>Built with these libraries:</p>"
               "<ul>"
               "<li>Qt %2, GNU Lesser General Public License version 3 (LGPL-3.0)</li>"
               "<li>libsodium %3, ISC licence (in the cipher program)</li>"
               "<li>OpenSSL libcrypto %4, Apache License 2.0 (in the cipher program)</li>"
               "<li>libzxcvbn, MIT licence (the estimate of a password's strength)</li>"
               "</ul>")
               .arg(QStringLiteral(VORNIK_VERSION), QString::fromLatin1(qVersion()),
                    QStringLiteral(VORNIK_SODIUM_VERSION), QStringLiteral(VORNIK_OPENSSL_VERSION),
                    QLocale().toString(std::chrono::duration_cast<std::chrono::seconds>(
                                           SecretClipboard::defaultClearDelay)
                                           .count())) +
           licenceAndHomepage();
}

void showAboutDialog(QWidget* window)
{
    auto* box = new QMessageBox(window);
    box->setObjectName(QStringLiteral("aboutDialog"));
    // open() returns at once, so the box lives on the heap and deletes itself on closing.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(Messages::tr("About Vornik"));
    box->setTextFormat(Qt::RichText);
    box->setText(aboutText());
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    box->setIconPixmap(window->windowIcon().pixmap(64, 64));
    box->setStandardButtons(QMessageBox::Close);
    box->setEscapeButton(QMessageBox::Close);
    box->open();
}

QMenu* addHelpMenu(QMenuBar* menuBar, QWidget* window)
{
    QMenu* help = menuBar->addMenu(Messages::tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    QAction* about = help->addAction(Messages::tr("&About Vornik"));
    about->setObjectName(QStringLiteral("aboutMenuItem"));
    about->setMenuRole(QAction::AboutRole);
    // Naming the window as context drops the connection when it is destroyed, so the captured
    // pointer is not used afterwards.
    QObject::connect(about, &QAction::triggered, window, [window] { showAboutDialog(window); });
    QAction* aboutQt = help->addAction(Messages::tr("About &Qt"));
    aboutQt->setObjectName(QStringLiteral("aboutQtMenuItem"));
    aboutQt->setMenuRole(QAction::AboutQtRole);
    QObject::connect(aboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
    return help;
}

} // namespace vornik::app
