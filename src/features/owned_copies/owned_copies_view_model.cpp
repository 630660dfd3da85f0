#include "features/owned_copies/owned_copies_view_model.h"

#include "features/owned_copies/owned_copies_memory_participant.h"
#include "features/owned_copies/owned_copies_reading.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

namespace tessavane {

OwnedCopiesViewModel::OwnedCopiesViewModel(CardID cardID, std::optional<CardVariantID> variantID,
                                           std::shared_ptr<OwnedCopiesReading> collection, QObject* parent)
    : QObject(parent)
    , m_cardID(std::move(cardID))
    , m_variantID(std::move(variantID))
    , m_collection(std::move(collection))
{
    m_participant = std::make_shared<OwnedCopiesMemoryParticipant>(this, participantID());
}

OwnedCopiesViewModel::~OwnedCopiesViewModel() = default;

std::string OwnedCopiesViewModel::participantID() const
{
    return "owned-copies-" + m_cardID.rawValue();
}

std::shared_ptr<MemoryPressureParticipating> OwnedCopiesViewModel::memoryParticipant() const
{
    return m_participant;
}

QCoro::Task<void> OwnedCopiesViewModel::loadInitial()
{
    const QPointer<OwnedCopiesViewModel> self(this);
    const std::int64_t generation = ++m_loadGeneration;
    setIsLoading(true);
    m_offset = 0;
    if (!m_collection) {
        finishLoad(generation);
        co_return;
    }
    // The count and the first page in one trip to a worker; a failed read of either leaves the other.
    struct FirstPage {
        std::int64_t count = 0;
        std::vector<CollectionItemRecord> page;
    };
    auto reading = runOnWorker([collection = m_collection, card = m_cardID, variant = m_variantID] {
        FirstPage first;
        try {
            first.count = collection->ownedCopyCount(card, variant);
        } catch (...) {
        }
        try {
            first.page = collection->ownedCopies(card, variant, 0, pageSize);
        } catch (...) {
        }
        return first;
    });
    auto read = co_await reading;
    if (!self) {
        co_return;
    }
    auto first = std::move(read.value).value_or(FirstPage{});
    // The count is kept even when a newer load or a release came meanwhile.
    setTotalCount(first.count);
    if (generation != m_loadGeneration) {
        co_return;
    }
    m_offset = static_cast<std::int64_t>(first.page.size());
    setRecords(std::move(first.page));
    setCanLoadMore(m_offset < m_totalCount);
    finishLoad(generation);
}

QCoro::Task<void> OwnedCopiesViewModel::loadMore()
{
    if (!m_canLoadMore || m_isLoading || !m_collection) {
        co_return;
    }
    const QPointer<OwnedCopiesViewModel> self(this);
    const std::int64_t generation = ++m_loadGeneration;
    setIsLoading(true);
    auto paging = runOnWorker([collection = m_collection, card = m_cardID, variant = m_variantID, from = m_offset] {
        return collection->ownedCopies(card, variant, from, pageSize);
    });
    auto paged = co_await paging;
    if (!self || generation != m_loadGeneration) {
        co_return;
    }
    // A failed page appends nothing; the same page is asked for again by the next row that comes on screen.
    auto page = std::move(paged.value).value_or(std::vector<CollectionItemRecord>{});
    if (!page.empty()) {
        m_offset += static_cast<std::int64_t>(page.size());
        // Appending is always a change; the loaded copies are not copied for it.
        m_records.insert(m_records.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        emit recordsChanged();
    }
    setCanLoadMore(m_offset < m_totalCount);
    finishLoad(generation);
}

void OwnedCopiesViewModel::rowAppeared(int index)
{
    if (index < static_cast<int>(m_records.size()) - prefetchDistance) {
        return;
    }
    detached(loadMore(), "load more owned copies");
}

void OwnedCopiesViewModel::releaseCopyPage()
{
    ++m_loadGeneration;
    setRecords({});
    m_offset = 0;
    setCanLoadMore(false);
    setIsLoading(false);
}

MemoryPressureCleanupReport OwnedCopiesViewModel::handleMemoryPressure(const MemoryPressureEvent& event)
{
    if (event.level == MemoryPressureLevel::normal) {
        return {participantID(), 0, 0, "no-op"};
    }
    const auto released = static_cast<std::int64_t>(m_records.size());
    releaseCopyPage();
    return {participantID(), released, 0, released > 0 ? "owned-copies-released" : "owned-copies-idle"};
}

void OwnedCopiesViewModel::finishLoad(std::int64_t generation)
{
    if (generation == m_loadGeneration) {
        setIsLoading(false);
    }
}

void OwnedCopiesViewModel::setRecords(std::vector<CollectionItemRecord> records)
{
    if (records == m_records) {
        return;
    }
    m_records = std::move(records);
    emit recordsChanged();
}

void OwnedCopiesViewModel::setTotalCount(std::int64_t count)
{
    if (count == m_totalCount) {
        return;
    }
    m_totalCount = count;
    emit totalCountChanged();
}

void OwnedCopiesViewModel::setIsLoading(bool loading)
{
    if (loading == m_isLoading) {
        return;
    }
    m_isLoading = loading;
    emit isLoadingChanged();
}

void OwnedCopiesViewModel::setCanLoadMore(bool canLoadMore)
{
    if (canLoadMore == m_canLoadMore) {
        return;
    }
    m_canLoadMore = canLoadMore;
    emit canLoadMoreChanged();
}

} // namespace tessavane
