/*
 * Opens a file or folder panel on the window and passes the chosen paths to a callback later.
 * chooseFiles() and chooseFolder() set up the title, object name and file mode, then hand the
 * panel to present(), which shows it without blocking and listens for its finish. m_dialog holds
 * one panel at a time, so a new request destroys the one before it.
 */
#include "panels/FileChooser.h"

#include "panels/FileDialogs.h"

#include <QFileDialog>
#include <QTimer>

namespace vornik::panels {

OpenPanelFileChooser::OpenPanelFileChooser(QWidget* window) : m_window(window) {}

OpenPanelFileChooser::~OpenPanelFileChooser()
{
    delete m_dialog.data();
}

QString OpenPanelFileChooser::titleFor(FilePurpose purpose)
{
    return purpose == FilePurpose::Encrypt ? tr("Encrypt file...") : tr("Decrypt file...");
}

QStringList OpenPanelFileChooser::nameFiltersFor(FilePurpose purpose)
{
    if (purpose == FilePurpose::Encrypt)
        return {tr("All Files (*)")};
    return {tr("Encrypted files (*.crypt)")};
}

QString OpenPanelFileChooser::folderTitleFor(FilePurpose purpose)
{
    return purpose == FilePurpose::Encrypt ? tr("Encrypt folder...") : tr("Decrypt folder...");
}

void OpenPanelFileChooser::chooseFiles(FilePurpose purpose, Done done)
{
    // The QPointer reads null once an earlier panel has deleted itself, and deleting null does
    // nothing.
    delete m_dialog.data();
    auto* dialog = newFileDialog(m_window, titleFor(purpose));
    dialog->setObjectName(purpose == FilePurpose::Encrypt ? QStringLiteral("encryptFilePanel")
                                                          : QStringLiteral("decryptFilePanel"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters(nameFiltersFor(purpose));
    present(dialog, std::move(done));
}

void OpenPanelFileChooser::chooseFolder(FilePurpose purpose, Done done)
{
    delete m_dialog.data();
    auto* dialog = newFileDialog(m_window, folderTitleFor(purpose));
    dialog->setObjectName(purpose == FilePurpose::Encrypt ? QStringLiteral("encryptFolderPanel")
                                                          : QStringLiteral("decryptFolderPanel"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    present(dialog, std::move(done));
}

void OpenPanelFileChooser::present(QFileDialog* dialog, Done done)
{
    m_dialog = dialog;
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);

    connect(dialog, &QDialog::finished, this, [this, dialog, done = std::move(done)](int result) {
        // Copied out now: by the time done runs, the dialog may already be deleted. A cancelled
        // panel gives an empty list, which is how callers recognise it.
        const QStringList chosen =
            result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        // Not a plain delete, since this runs inside the dialog's own finished signal.
        dialog->deleteLater();
        // Called back once the dialog has finished closing, not from inside it.
        QTimer::singleShot(0, this, [done, chosen] { done(chosen); });
    });
    dialog->open();
}

} // namespace vornik::panels
