#pragma once

#include <functional>
#include <optional>
#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace vornik::panels {

// What the file is chosen for; it decides the panel's title and the files
// it offers.
enum class FilePurpose
{
    Encrypt, // any file
    Decrypt, // files named *.crypt
};

// Asks the user for one existing file. chooseFile() returns at once; done
// runs later, from the event loop, with the chosen path, or with nothing
// when the user cancelled.
class FileChooser
{
public:
    using Done = std::function<void(const std::optional<QString>& path)>;

    virtual ~FileChooser() = default;
    virtual void chooseFile(FilePurpose purpose, Done done) = 0;
};

// The open panel: a window-modal QFileDialog on the main window, opened with
// open() (never exec()), starting in the home folder with no file name,
// choosing one existing file. A dialog still open when the chooser goes is
// closed without calling back.
class OpenPanelFileChooser : public QObject, public FileChooser
{
    Q_OBJECT

public:
    explicit OpenPanelFileChooser(QWidget* window);
    ~OpenPanelFileChooser() override;

    void chooseFile(FilePurpose purpose, Done done) override;

    static QString titleFor(FilePurpose purpose);
    static QStringList nameFiltersFor(FilePurpose purpose);

private:
    QPointer<QWidget> m_window;
    QPointer<QFileDialog> m_dialog;
};

} // namespace vornik::panels
