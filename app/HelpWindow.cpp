#include "app/HelpWindow.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// The guides live in a static library; nothing there would pull them into
// the executable, so they are registered by hand.
static void registerVornikHelp()
{
    Q_INIT_RESOURCE(vornik_help);
}

namespace vornik::app {

namespace {

QString guidePath(const QString& language)
{
    return QStringLiteral(":/help/guide_%1.html").arg(language);
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this))
{
    registerVornikHelp();
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(tr("Vornik Help"));
    // A window of its own, not a sheet: it may stay open beside the work.
    setWindowFlag(Qt::Window);
    setWindowModality(Qt::NonModal);

    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(tr("Vornik Help"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    m_browser->setSource(guideUrl());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(660, 620);
}

QUrl HelpWindow::guideUrl()
{
    registerVornikHelp();
    // The translation of this text names the guide that goes with it, so
    // the guide is always in the language of the rest of the window.
    const QString language =
        tr("en", "the language of the help guide, as in resources/help/guide_<language>.html");
    const QString path =
        QFile::exists(guidePath(language)) ? guidePath(language) : guidePath(QStringLiteral("en"));
    return QUrl(QStringLiteral("qrc") + path);
}

} // namespace vornik::app
