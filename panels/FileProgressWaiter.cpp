/*
 * Waits in two stages: without a dialog for the delay, then, if the run still lives, under one
 * until it exits. Reports can come in before the dialog exists, so the latest progress and current
 * file are kept and handed to it when it is made.
 */
#include "panels/FileProgressWaiter.h"

#include "cipher/CipherToolRun.h"
#include "panels/BusyCursor.h"
#include "panels/FileProgressDialog.h"

namespace vornik::panels {

FileProgressWaiter::FileProgressWaiter(QWidget* dialogParent, std::chrono::milliseconds dialogDelay)
    : m_dialogParent(dialogParent), m_dialogDelay(dialogDelay)
{
}

FileProgressWaiter::~FileProgressWaiter()
{
    delete m_dialog.data();
}

void FileProgressWaiter::waitFor(cipher::CipherToolRun& run, const QString& description)
{
    const BusyCursor cursor;
    if (!m_dialogParent) {
        cipher::UninterruptibleWaiter().waitFor(run, description);
        return;
    }
    if (run.waitForExit(QEventLoop::ExcludeUserInputEvents, m_dialogDelay))
        return;

    // The window may go while the loop runs; the dialog goes with it then.
    m_dialog = new FileProgressDialog(description, m_dialogParent);
    if (m_latest)
        m_dialog->setProgress(m_latest->done, m_latest->total);
    // After the progress, because setCurrentFile() starts the counting only once a total is known:
    // with 0 of 500 bytes and file 2 of 3, the reverse order would leave the bar running without
    // an end.
    if (m_currentFile)
        m_dialog->setCurrentFile(m_currentFile->description, m_currentFile->place,
                                 m_currentFile->count);
    connect(m_dialog, &FileProgressDialog::stopRequested, &run, &cipher::CipherToolRun::cancel);
    m_dialog->open();
    run.waitForExit();
    // The pointer is null if the window took the dialog with it, and deleting null does nothing.
    delete m_dialog.data();
}

void FileProgressWaiter::setProgress(qint64 done, qint64 total)
{
    m_latest = cipher::FileProgress{done, total};
    if (m_dialog)
        m_dialog->setProgress(done, total);
}

void FileProgressWaiter::setCurrentFile(const QString& description, int place, int count)
{
    m_currentFile = CurrentFile{description, place, count};
    if (m_dialog)
        m_dialog->setCurrentFile(description, place, count);
}

} // namespace vornik::panels
