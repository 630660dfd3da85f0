/*
 * Raises the thread limit of Qt's shared pool.
 */
#include "ui/concurrency/worker_pool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace tessavane {

namespace {
constexpr int minimumWorkerPoolThreads = 4;
} // namespace

void reserveWorkerPoolThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    // The largest value wins, so a higher limit is never lowered: 2 becomes 4 on two cores.
    pool->setMaxThreadCount(std::max({pool->maxThreadCount(), QThread::idealThreadCount(), minimumWorkerPoolThreads}));
}

} // namespace tessavane
