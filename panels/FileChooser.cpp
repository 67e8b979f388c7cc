#include "panels/FileChooser.h"

#include <QDir>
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
        return {tr("All files (*)")};
    return {tr("Encrypted files (*.crypt)")};
}

void OpenPanelFileChooser::chooseFile(FilePurpose purpose, Done done)
{
    delete m_dialog.data();
    auto* dialog = new QFileDialog(m_window, titleFor(purpose), QDir::homePath());
    m_dialog = dialog;
    dialog->setObjectName(purpose == FilePurpose::Encrypt ? QStringLiteral("encryptFilePanel")
                                                          : QStringLiteral("decryptFilePanel"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFiltersFor(purpose));
    dialog->setWindowModality(Qt::WindowModal);

    connect(dialog, &QDialog::finished, this, [this, dialog, done = std::move(done)](int result) {
        std::optional<QString> path;
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            path = chosen.first();
        dialog->deleteLater();
        // Called back once the dialog has finished closing, not from inside it.
        QTimer::singleShot(0, this, [done, path] { done(path); });
    });
    dialog->open();
}

} // namespace vornik::panels
