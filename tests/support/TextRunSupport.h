#pragma once

// Waits for a text run to end, for tests that want its result and nothing
// else: the job reports by a signal, the pipeline by its done.

#include "cipher/TextCipherJob.h"

#include <optional>
#include <QTest>

namespace pipeline_test {

// How long a test waits for one run at most; CTest's own time-out is longer.
constexpr int runTimeoutMs = 120000;

// Starts the job and returns its result once finished() has come; a run
// that does not end in time is no result (CipherFailure::Other).
inline vornik::cipher::PipelineResult finishedRun(vornik::cipher::TextCipherJob& job,
                                                  vornik::cipher::CipherDirection direction,
                                                  const QString& password, const QString& text)
{
    std::optional<vornik::cipher::PipelineResult> result;
    const QMetaObject::Connection connection =
        QObject::connect(&job, &vornik::cipher::TextCipherJob::finished,
                         [&result](const vornik::cipher::PipelineResult& r) { result = r; });
    vornik::cipher::PipelineResult timedOut;
    timedOut.failure = vornik::cipher::CipherFailure::Other;
    timedOut.detail = QStringLiteral("the run did not end in time");
    if (!job.start(direction, password, text) ||
        !QTest::qWaitFor([&result] { return result.has_value(); }, runTimeoutMs)) {
        QObject::disconnect(connection);
        return timedOut;
    }
    QObject::disconnect(connection);
    return *result;
}

inline vornik::cipher::PipelineResult finishedRun(const vornik::cipher::ToolPaths& tools,
                                                  vornik::cipher::CipherDirection direction,
                                                  const QString& password, const QString& text)
{
    vornik::cipher::TextCipherJob job(tools);
    return finishedRun(job, direction, password, text);
}

// The same for whatever takes a done callback: call(done) starts the run.
template <typename Start> vornik::cipher::PipelineResult finishedCall(Start start)
{
    std::optional<vornik::cipher::PipelineResult> result;
    start([&result](const vornik::cipher::PipelineResult& r) { result = r; });
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, runTimeoutMs)) {
        vornik::cipher::PipelineResult timedOut;
        timedOut.failure = vornik::cipher::CipherFailure::Other;
        timedOut.detail = QStringLiteral("the run did not end in time");
        return timedOut;
    }
    return *result;
}

} // namespace pipeline_test
