#include "panels/FileProgressDialog.h"

#include "ui_FileProgressDialog.h"

#include <algorithm>
#include <QCloseEvent>
#include <QLocale>
#include <QScreen>

namespace vornik::panels {

namespace {

QString dataSize(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeIecFormat);
}

} // namespace

FileProgressDialog::FileProgressDialog(const QString& description, QWidget* parent)
    : QDialog(parent), m_form(std::make_unique<Ui::FileProgressDialog>())
{
    m_form->setupUi(this);
    setWindowModality(Qt::WindowModal);
    // A fixed small dialog: nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_form->fileLabel->setText(description);
    m_form->progressBar->setRange(0, 0);
    m_form->statusLabel->setText(derivingKey());
    describe();
    connect(m_form->cancelButton, &QPushButton::clicked, this, &FileProgressDialog::requestStop);
    m_fileTimer.setSingleShot(true);
    connect(&m_fileTimer, &QTimer::timeout, this, &FileProgressDialog::showCurrentFile);
}

FileProgressDialog::~FileProgressDialog() = default;

QString FileProgressDialog::derivingKey()
{
    return tr("Deriving the key from the password…");
}

void FileProgressDialog::setDescription(const QString& description)
{
    m_form->fileLabel->setText(description);
    describe();
}

void FileProgressDialog::setStatus(const QString& status)
{
    if (!m_counting && !m_stopping)
        m_form->statusLabel->setText(status);
}

QLabel* FileProgressDialog::fileLabel() const
{
    return m_form->fileLabel;
}

QLabel* FileProgressDialog::countLabel() const
{
    return m_form->countLabel;
}

QLabel* FileProgressDialog::statusLabel() const
{
    return m_form->statusLabel;
}

QProgressBar* FileProgressDialog::progressBar() const
{
    return m_form->progressBar;
}

QPushButton* FileProgressDialog::cancelButton() const
{
    return m_form->cancelButton;
}

void FileProgressDialog::setProgress(qint64 done, qint64 total)
{
    m_done = done;
    m_total = total;
    // The tool reports 0 bytes done before it derives the key, which takes
    // the first second or so; the counting starts with the first bytes.
    if (!m_counting && done == 0 && total > 0)
        return;
    startCounting();
}

void FileProgressDialog::startCounting()
{
    if (!m_counting) {
        m_counting = true;
        m_form->progressBar->setRange(0, barMaximum);
    }
    if (!m_stopping)
        showCounts();
    const int value = m_total > 0 ? int(double(m_done) / double(m_total) * barMaximum) : barMaximum;
    m_form->progressBar->setValue(qBound(0, value, barMaximum));
}

void FileProgressDialog::setCurrentFile(const QString& description, int place, int count)
{
    m_fileDescription = description;
    m_place = place;
    m_count = count;
    // A later file of a batch: the key is there, whatever the tool has
    // reported of the bytes so far.
    if (place > 1 && !m_counting && m_total > 0)
        startCounting();
    if (m_fileTimer.isActive())
        return;
    const auto interval = std::chrono::milliseconds(countInterval);
    if (m_sinceFileShown.isValid() && m_sinceFileShown.elapsed() < interval.count()) {
        m_fileTimer.start(interval - std::chrono::milliseconds(m_sinceFileShown.elapsed()));
        return;
    }
    showCurrentFile();
}

void FileProgressDialog::showCurrentFile()
{
    m_sinceFileShown.start();
    m_form->fileLabel->setText(m_fileDescription);
    m_form->countLabel->setText(
        tr("%1 of %2").arg(QLocale().toString(m_place), QLocale().toString(m_count)));
    if (m_form->countLabel->isHidden()) {
        m_form->countLabel->show();
        m_form->cancelButton->setAccessibleDescription(
            tr("Stops the cipher program; the files done stay, the current one is not written"));
    }
    describe();
}

void FileProgressDialog::fitFileLine()
{
    // The file line wraps between words, never inside one: a quoted path is
    // one word, and the dialog widens for it, as far as the screen allows.
    QLabel* label = m_form->fileLabel;
    const QFontMetrics metrics(label->font());
    int longestWord = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n'))) {
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    }
    if (const QScreen* shownOn = screen())
        longestWord = std::min(longestWord, shownOn->availableGeometry().width() * 3 / 4);
    const int wanted = longestWord + metrics.averageCharWidth();
    if (wanted > label->minimumWidth())
        label->setMinimumWidth(wanted);
}

void FileProgressDialog::describe()
{
    fitFileLine();
    // A screen reader announces the dialog with its description: the file
    // line, and the file's place in a batch, as the dialog shows them.
    QString description = m_form->fileLabel->text();
    if (!m_form->countLabel->isHidden())
        description += QLatin1Char(' ') + m_form->countLabel->text();
    setAccessibleDescription(description);
}

void FileProgressDialog::showCounts()
{
    m_form->statusLabel->setText(tr("%1 of %2").arg(dataSize(m_done), dataSize(m_total)));
}

void FileProgressDialog::reject()
{
    requestStop();
}

void FileProgressDialog::closeEvent(QCloseEvent* event)
{
    // Closing is asking to stop; the dialog goes only once the program has.
    event->ignore();
    requestStop();
}

void FileProgressDialog::requestStop()
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_form->statusLabel->setText(tr("Stopping the cipher program…"));
    m_form->cancelButton->setEnabled(false);
    emit stopRequested();
}

} // namespace vornik::panels
