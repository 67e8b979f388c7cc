#pragma once

#include <memory>
#include <QDialog>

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

    FileProgressDialog(const QString& description, QWidget* parent);
    ~FileProgressDialog() override;

    void setProgress(qint64 done, qint64 total);
    // A batch: the file now under way, and its place among them ("3 of 120").
    // The bar then counts the bytes of the whole batch.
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
    void startCounting();

    std::unique_ptr<Ui::FileProgressDialog> m_form;
    qint64 m_done = 0;
    qint64 m_total = 0;
    bool m_counting = false; // false while the bar runs without an end
    bool m_stopping = false;
};

} // namespace vornik::panels
