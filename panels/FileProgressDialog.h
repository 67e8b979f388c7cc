#pragma once

#include <chrono>
#include <memory>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class FileProgressDialog;
}

namespace vornik::panels {

// The window-modal dialog of a long run on a file, or on a batch of files:
// the file's name (and, for a batch, its place among them), a bar, how many
// bytes are done of how many, and Cancel. Until the first progress
// report with bytes done (while the key is derived from the password) the bar
// runs without an end and a line says so. Cancel, Escape and the title bar's
// close button all ask once for the run to stop (stopRequested()); the dialog
// then stays up, blocking the window, until its owner removes it once the
// program has gone.
class FileProgressDialog : public QDialog
{
    Q_OBJECT

public:
    // The bar's scale: bytes are mapped onto it, so that files of any size fit.
    static constexpr int barMaximum = 1000;
    // A run on files shows the dialog almost at once: with the key
    // derivation every real run lasts a second or more, and Cancel is to be
    // at hand from the start. Only a run that fails at once (a file that is
    // not encrypted) ends before it, and so does not flash a dialog.
    static constexpr std::chrono::milliseconds defaultDelay{200};
    // The "3 of 120" label changes at most this often, however fast the
    // files go: a count that flickers cannot be read.
    static constexpr std::chrono::milliseconds countInterval{100};

    FileProgressDialog(const QString& description, QWidget* parent);
    ~FileProgressDialog() override;

    // What the dialog says it is doing (the file's name), and the line
    // below the bar until bytes are counted.
    void setDescription(const QString& description);
    void setStatus(const QString& status);
    static QString derivingKey();

    void setProgress(qint64 done, qint64 total);
    // A batch: the file now under way, and its place among them ("3 of 120").
    // The bar then counts the bytes of the whole batch. The labels follow at
    // most once per countInterval, the latest file last.
    void setCurrentFile(const QString& description, int place, int count);

    qint64 bytesDone() const { return m_done; }
    qint64 bytesTotal() const { return m_total; }
    bool isStopping() const { return m_stopping; }

    QLabel* fileLabel() const;
    QLabel* countLabel() const;
    QLabel* statusLabel() const;
    QProgressBar* progressBar() const;
    QPushButton* cancelButton() const;

    // Escape: the same as Cancel; the dialog stays.
    void reject() override;

signals:
    void stopRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void requestStop();
    void showCounts();
    void describe();
    void fitFileLine();
    void startCounting();
    void showCurrentFile();

    std::unique_ptr<Ui::FileProgressDialog> m_form;
    qint64 m_done = 0;
    qint64 m_total = 0;
    bool m_counting = false; // false while the bar runs without an end
    bool m_stopping = false;
    // The file under way, shown once the interval since the last change has passed.
    QString m_fileDescription;
    int m_place = 0;
    int m_count = 0;
    QElapsedTimer m_sinceFileShown;
    QTimer m_fileTimer;
};

} // namespace vornik::panels
