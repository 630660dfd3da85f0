#pragma once

#include "foundation/concurrency/cancellation.h"
#include "foundation/time/timer_source.h"
#include "services/scanning/scan_pipeline_timeout.h"
#include "ui/concurrency/worker_call.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tessavane {

// One recognition stage on a worker, raced against its 45-second limit on the calling thread: when the limit passes
// first the stage's token is cancelled, and once the stage has stopped the answer is
// ScanPipelineError::timedOut(stage). A stage that ends first keeps its own value or error.
template <class Value>
QCoro::Task<Value> runScanRecognitionStage(std::shared_ptr<TimerSource> timers, std::string stage,
                                           CancellationToken stageCancellation,
                                           std::function<Value(const CancellationToken&)> work)
{
    ScanStageDeadline deadline(*timers, ScanPipelineTimeout::stageLimit, std::move(stage), stageCancellation);
    auto running = runOnWorker([work = std::move(work), stageCancellation] { return work(stageCancellation); });
    auto outcome = co_await running;
    if (outcome.error) {
        deadline.settleFailure(outcome.error);
    }
    co_return deadline.settle(std::move(*outcome.value));
}

} // namespace tessavane
