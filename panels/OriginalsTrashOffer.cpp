/*
 * Keeps the list of originals that may go to the Trash and ties it to a status bar button. offer()
 * fills the list and shows the button; a click takes the list out, begins a run of the session and
 * hands the files to the mover, whose finished signal leads to report(), which writes the outcome
 * and ends that run.
 */
#include "panels/OriginalsTrashOffer.h"

#include "cipher/FileOutcomeText.h"
#include "panels/RunSession.h"
#include "panels/ShownName.h"
#include "panels/ViewText.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace vornik::panels {

using cipher::FileOutcomeText;

OriginalsTrashOffer::OriginalsTrashOffer(QStatusBar* statusBar, RunSession* session,
                                         QPlainTextEdit* destinationTextView, QObject* parent)
    : QObject(parent), m_statusBar(statusBar), m_session(session),
      m_destinationTextView(destinationTextView), m_mover(new cipher::OriginalsToTrash(this))
{
    connect(m_mover, &cipher::OriginalsToTrash::finished, this, &OriginalsTrashOffer::report);
    if (!statusBar)
        return;
    m_button = new QPushButton(statusBar);
    m_button->setObjectName(QStringLiteral("moveOriginalsToTrashButton"));
    // The 2 only fills the text for now; offer() sets it again with the real count before the
    // button is shown.
    m_button->setText(FileOutcomeText::moveOriginalsToTrash(2));
    nameAsShown(m_button);
    m_button->hide();
    statusBar->addPermanentWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &OriginalsTrashOffer::moveOriginals);
    // What a later run does may change the files: the offer is for the
    // run that has just ended.
    if (session)
        connect(session, &RunSession::runningChanged, this, [this](bool running) {
            if (running)
                withdraw();
        });
}

OriginalsTrashOffer::~OriginalsTrashOffer() = default;

QPushButton* OriginalsTrashOffer::button() const
{
    return m_button;
}

void OriginalsTrashOffer::offer(const QList<cipher::EncryptedOriginal>& originals)
{
    // Stored before the button is looked at, so without a status bar isOffered() still follows the
    // list.
    m_originals = originals;
    if (!m_button)
        return;
    if (originals.isEmpty()) {
        m_button->hide();
        return;
    }
    m_button->setText(FileOutcomeText::moveOriginalsToTrash(originals.size()));
    nameAsShown(m_button);
    const QString detail = FileOutcomeText::moveOriginalsToTrashDetail(originals.size());
    m_button->setToolTip(detail);
    m_button->setAccessibleDescription(detail);
    m_button->show();
}

void OriginalsTrashOffer::withdraw()
{
    offer({});
}

void OriginalsTrashOffer::moveOriginals()
{
    if (m_originals.isEmpty() || m_mover->isRunning())
        return;
    // Taken out before begin(): a session that reports itself running makes withdraw() empty the
    // member, and the local list must outlive that.
    const QList<cipher::EncryptedOriginal> originals = std::exchange(m_originals, {});
    if (m_button)
        m_button->hide();
    // A run of the window's like any other: nothing else starts meanwhile.
    if (m_session && !m_session->begin(FileOutcomeText::movingToTrash(originals.size()))) {
        // The session refused the run, so the list goes back and the button is shown again.
        offer(originals);
        return;
    }
    // Quitting meanwhile stops after the file under way.
    if (m_session)
        m_session->setCancel([this] { m_mover->stop(); });
    m_mover->start(originals);
}

void OriginalsTrashOffer::report(const cipher::TrashOutcome& outcome)
{
    // After the run's own lines, which stay: one undoable step.
    if (m_destinationTextView) {
        QString text = plainTextOf(m_destinationTextView);
        // Starts the report on a line of its own: "a" becomes "a\n" first, while "a\n" and an
        // empty text stay as they are.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        replaceWholeText(m_destinationTextView, text + FileOutcomeText::trashLines(outcome));
    }
    const QString line = FileOutcomeText::trashStatusLine(outcome);
    if (m_session && m_session->isRunning())
        m_session->end(line);
    else if (m_statusBar)
        m_statusBar->showMessage(line);
    // Comes last, so receivers find the outcome already written.
    emit moved(outcome);
}

} // namespace vornik::panels
