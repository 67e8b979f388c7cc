#pragma once

#include <functional>
#include <optional>
#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace vornik::panels {

// What the file is chosen for; it decides the panel's title and the files
// it offers.
enum class FilePurpose
{
    Encrypt, // any file
    Decrypt, // files named *.crypt
};

// Asks the user for existing files, or for a folder. Each call returns at
// once; done runs later, from the event loop, with the chosen paths, or with
// none when the user cancelled.
class FileChooser
{
public:
    using Done = std::function<void(const QStringList& paths)>;

    virtual ~FileChooser() = default;
    // One file or several.
    virtual void chooseFiles(FilePurpose purpose, Done done) = 0;
    // One folder, whose files are all taken.
    virtual void chooseFolder(FilePurpose purpose, Done done) = 0;
};

// The open panel: a window-modal QFileDialog on the main window, opened with
// open() (never exec()), starting in the home folder with no file name,
// choosing existing files or one folder. A dialog still open when the
// chooser goes is closed without calling back.
class OpenPanelFileChooser : public QObject, public FileChooser
{
    Q_OBJECT

public:
    explicit OpenPanelFileChooser(QWidget* window);
    ~OpenPanelFileChooser() override;

    void chooseFiles(FilePurpose purpose, Done done) override;
    void chooseFolder(FilePurpose purpose, Done done) override;

    static QString titleFor(FilePurpose purpose);
    static QString folderTitleFor(FilePurpose purpose);
    static QStringList nameFiltersFor(FilePurpose purpose);

private:
    void present(QFileDialog* dialog, Done done);

    QPointer<QWidget> m_window;
    QPointer<QFileDialog> m_dialog;
};

} // namespace vornik::panels
