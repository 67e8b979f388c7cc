/*
 * Makes the report that stands before any file has run: one built from a finished plan, the other
 * from a reason why there is none.
 */
#include "cipher/BatchReport.h"

#include "cipher/NativeFileNames.h"

namespace vornik::cipher {

BatchReport BatchReport::of(const BatchPlan& plan)
{
    BatchReport report;
    report.direction = plan.direction();
    report.format = plan.format();
    report.chosen = plan.chosen();
    report.skips = plan.skips();
    report.planned = plan.files();
    return report;
}

BatchReport BatchReport::unplanned(std::optional<CipherDirection> direction,
                                   const QByteArrayList& chosen, const QString& reason)
{
    BatchReport report;
    // Encrypt only fills the field when no direction is known; directionUnknown, set below, tells
    // that from a direction asked for.
    report.direction = direction.value_or(CipherDirection::Encrypt);
    for (const QByteArray& path : chosen)
        report.chosen << shownFileName(absoluteNativePath(path));
    report.notPlanned = reason;
    report.directionUnknown = !direction.has_value();
    return report;
}

} // namespace vornik::cipher
