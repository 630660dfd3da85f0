#pragma once

#include "data/repositories/desktop_collection_repository.h"
#include "features/collection/desktop_collection_view_model.h"
#include "ui/concurrency/worker_call.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>

#include <exception>
#include <memory>
#include <utility>

// Inside the collection page's model and its parts only: their reads and writes of the repository on worker threads,
// and the reload after them.
namespace tessavane::DesktopCollectionRepositoryWork {

// One blocking call against the repository on a worker thread; the future holds its value or what it threw.
template <typename Work> auto onWorker(std::shared_ptr<DesktopCollectionRepository> repository, Work work)
{
    return runOnWorker([repository = std::move(repository), work = std::move(work)]() { return work(*repository); });
}

// One blocking write on a worker thread; its error is thrown to the awaiting batch.
template <typename Work>
QCoro::Task<void> writeOnWorker(std::shared_ptr<DesktopCollectionRepository> repository, Work work)
{
    auto write = onWorker(std::move(repository), [work = std::move(work)](DesktopCollectionRepository& target) {
        work(target);
        return true;
    });
    const auto outcome = co_await write;
    if (outcome.error) {
        std::rethrow_exception(outcome.error);
    }
}

// Reloads the page keeping its index, unless the model is gone.
inline QCoro::Task<void> reloadIfAlive(QPointer<DesktopCollectionViewModel> model)
{
    if (model) {
        auto reload = model->reload(false, false);
        co_await std::move(reload);
    }
}

} // namespace tessavane::DesktopCollectionRepositoryWork
