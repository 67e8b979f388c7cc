#include "cipher/BatchReport.h"

#include "cipher/FileRun.h"

#include <QCoreApplication>

namespace vornik::cipher {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::BatchReport)
};

// "1 file", "3 files": English and German both have one form for one and
// one for the rest.
QString fileCount(qsizetype count)
{
    return count == 1 ? Messages::tr("1 file") : Messages::tr("%1 files").arg(count);
}

QString counted(qsizetype count, const QString& one, const QString& many)
{
    return count == 1 ? one : many.arg(count);
}

QStringList skipParts(const BatchReport& report)
{
    const BatchSkips& skips = report.skips;
    const bool encrypting = report.direction == CipherDirection::Encrypt;
    QStringList parts;
    if (skips.existingDestinations > 0)
        parts << counted(skips.existingDestinations, Messages::tr("1 whose result exists"),
                         Messages::tr("%1 whose results exist"));
    if (skips.wrongName > 0)
        parts << (encrypting ? Messages::tr("%1 already encrypted")
                             : Messages::tr("%1 not named *.crypt or *.age"))
                     .arg(skips.wrongName);
    if (skips.symbolicLinks > 0)
        parts << counted(skips.symbolicLinks, Messages::tr("1 symbolic link"),
                         Messages::tr("%1 symbolic links"));
    if (skips.specialFiles > 0)
        parts << counted(skips.specialFiles, Messages::tr("1 special file"),
                         Messages::tr("%1 special files"));
    if (skips.unreadableFolders > 0)
        parts << counted(skips.unreadableFolders, Messages::tr("1 unreadable folder"),
                         Messages::tr("%1 unreadable folders"));
    if (skips.missing > 0)
        parts << Messages::tr("%1 missing").arg(skips.missing);
    return parts;
}

} // namespace

BatchReport BatchReport::of(const BatchPlan& plan)
{
    BatchReport report;
    report.direction = plan.direction();
    report.chosen = plan.chosen();
    report.planned = int(plan.size());
    report.skips = plan.skips();
    return report;
}

QString BatchReport::statusLine() const
{
    const bool encrypting = direction == CipherDirection::Encrypt;
    QString line;
    if (!wholeFailure.isEmpty()) {
        line = (encrypting ? Messages::tr("Nothing encrypted: %1")
                           : Messages::tr("Nothing decrypted: %1"))
                   .arg(wholeFailure);
    } else if (planned == 0) {
        line = encrypting ? Messages::tr("No file to encrypt") : Messages::tr("No file to decrypt");
    } else if (cancelled) {
        line = (encrypting ? Messages::tr("Cancelled: %1 of %2 encrypted")
                           : Messages::tr("Cancelled: %1 of %2 decrypted"))
                   .arg(done.size())
                   .arg(fileCount(planned));
    } else if (failures.isEmpty() && done.size() == planned) {
        line = (encrypting ? Messages::tr("Encrypted %1") : Messages::tr("Decrypted %1"))
                   .arg(fileCount(planned));
    } else {
        line =
            (encrypting ? Messages::tr("Encrypted %1 of %2") : Messages::tr("Decrypted %1 of %2"))
                .arg(done.size())
                .arg(fileCount(planned));
        if (!failures.isEmpty())
            line += Messages::tr(", %1 failed").arg(failures.size());
    }
    if (skips.total() > 0)
        line += Messages::tr(", %1 skipped").arg(skips.total());
    return line;
}

QString BatchReport::sourceText() const
{
    const bool encrypting = direction == CipherDirection::Encrypt;
    QString text =
        (encrypting ? Messages::tr("Encrypting %1 from:") : Messages::tr("Decrypting %1 from:"))
            .arg(fileCount(planned)) +
        QLatin1Char('\n');
    for (const QString& path : chosen)
        text += path + QLatin1Char('\n');
    return text;
}

QString BatchReport::destinationText() const
{
    QString text = statusLine() + QLatin1Char('\n');
    for (const BatchFailure& failure : failures)
        text += FileRun::of(direction, failure.path).failedLines(failure.reason).destinationLine;
    if (cancelled && untouched > 0)
        text += Messages::tr("Left untouched by Cancel: %1").arg(fileCount(untouched)) +
                QLatin1Char('\n');
    const QStringList skipped = skipParts(*this);
    if (!skipped.isEmpty())
        text +=
            Messages::tr("Skipped: %1").arg(skipped.join(QStringLiteral(", "))) + QLatin1Char('\n');
    return text;
}

} // namespace vornik::cipher
