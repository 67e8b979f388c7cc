#include "cipher/BatchReport.h"

namespace vornik::cipher {

BatchReport BatchReport::of(const BatchPlan& plan)
{
    BatchReport report;
    report.direction = plan.direction();
    report.chosen = plan.chosen();
    report.skips = plan.skips();
    report.planned.reserve(plan.size());
    for (const FileRun& file : plan.runs())
        report.planned << PlannedFile{file.sourceBytes(), file.destinationBytes()};
    return report;
}

} // namespace vornik::cipher
