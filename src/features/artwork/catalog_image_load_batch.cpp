/*
 * Gathers the image loads started on a thread while a batch is open there, and hands them over
 * when the outermost batch closes. Opening and closing only count the nesting in a per-thread
 * record, and starting a load either queues it in that record or runs it directly. Closing splits
 * the queue by loading and gives each group to one background task.
 */
#include "features/artwork/catalog_image_load_batch.h"

#include "features/artwork/catalog_image_loading.h"

#include <utility>
#include <vector>

namespace tessavane {
namespace {

struct PendingLoad {
    std::shared_ptr<const CatalogImageLoading> loading;
    std::function<void()> work;
};

struct OpenBatches {
    int depth = 0;
    std::vector<PendingLoad> pending;
};

// Kept per thread, so it needs no lock, and a load started on another thread does not join this
// thread's batch.
thread_local OpenBatches batches;

// One start for the loads of one loading: the worker starts all but the first, then runs that one itself.
void startTogether(const std::shared_ptr<const CatalogImageLoading>& loading, std::vector<std::function<void()>> works)
{
    if (works.size() == 1) {
        loading->runInBackground(std::move(works.front()));
        return;
    }
    loading->runInBackground([loading, works = std::move(works)]() mutable {
        // The others are queued before the first runs, or they would wait for it to finish.
        for (std::size_t index = 1; index < works.size(); ++index) {
            loading->runInBackground(std::move(works[index]));
        }
        works.front()();
    });
}

void flush(std::vector<PendingLoad> pending)
{
    // In the order they were started, one group per loading.
    for (std::size_t first = 0; first < pending.size(); ++first) {
        if (!pending[first].work) {
            continue;
        }
        const auto loading = pending[first].loading;
        std::vector<std::function<void()>> works;
        for (std::size_t index = first; index < pending.size(); ++index) {
            if (pending[index].work && pending[index].loading == loading) {
                // Taking the work leaves an empty function, which marks the entry as handled: A1,
                // B1, A2 gives the groups A1 A2 and B1.
                works.push_back(std::exchange(pending[index].work, nullptr));
            }
        }
        startTogether(loading, std::move(works));
    }
}

} // namespace

CatalogImageLoadBatch::CatalogImageLoadBatch()
{
    ++batches.depth;
}

CatalogImageLoadBatch::~CatalogImageLoadBatch()
{
    if (--batches.depth == 0) {
        flush(std::exchange(batches.pending, {}));
    }
}

void CatalogImageLoadBatch::start(const std::shared_ptr<const CatalogImageLoading>& loading, std::function<void()> work)
{
    if (batches.depth == 0) {
        loading->runInBackground(std::move(work));
        return;
    }
    batches.pending.push_back({loading, std::move(work)});
}

} // namespace tessavane
