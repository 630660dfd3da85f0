#pragma once

#include "foundation/ids/typed_id.h"
#include "models/collection/collection_item_record.h"
#include "models/memory/memory_pressure_participating.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class OwnedCopiesMemoryParticipant;
class OwnedCopiesReading;

// The owned copies of one card (of one print variant when given), newest first, 50 at a time: the first page with
// the count, further pages as the last rows come on screen. Each load or release takes a new generation and only the
// newest may change the list, so a page that arrives after a release or a newer load is dropped. Failed reads are not
// reported: a failed count reads 0, a failed page adds nothing. Under memory pressure above normal it gives back its
// loaded copies. A property signals only when its value changes. Main thread only.
class OwnedCopiesViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t pageSize = 50;
    // A row this close to the end of the loaded copies asks for the next page.
    static constexpr int prefetchDistance = 5;

    OwnedCopiesViewModel(CardID cardID, std::optional<CardVariantID> variantID,
                         std::shared_ptr<OwnedCopiesReading> collection, QObject* parent = nullptr);
    ~OwnedCopiesViewModel() override;

    const CardID& cardID() const { return m_cardID; }
    const std::optional<CardVariantID>& variantID() const { return m_variantID; }
    const std::vector<CollectionItemRecord>& records() const { return m_records; }
    std::int64_t totalCount() const { return m_totalCount; }
    bool isLoading() const { return m_isLoading; }
    bool canLoadMore() const { return m_canLoadMore; }
    // How many copies are loaded: the offset of the next page.
    std::int64_t offset() const { return m_offset; }

    // "owned-copies-" and the card identifier: two lists of one card share it.
    std::string participantID() const;
    // The model as the memory service sees it; holds the model weakly, so registering it keeps no page alive.
    std::shared_ptr<MemoryPressureParticipating> memoryParticipant() const;

    // Counts the copies and loads the first page; the copies shown stay until it arrives.
    QCoro::Task<void> loadInitial();
    // The next page, unless none is left or a load is in flight.
    QCoro::Task<void> loadMore();
    // The row at `index` came on screen: the next page is asked for when it is among the last five loaded.
    void rowAppeared(int index);
    // Drops the loaded copies and the interest in any load in flight; the count stays.
    void releaseCopyPage();

    // "no-op" at normal; otherwise releases the copies: "owned-copies-released" with their number, or
    // "owned-copies-idle" when none were loaded.
    MemoryPressureCleanupReport handleMemoryPressure(const MemoryPressureEvent& event);

signals:
    void recordsChanged();
    void totalCountChanged();
    void isLoadingChanged();
    void canLoadMoreChanged();

private:
    void setRecords(std::vector<CollectionItemRecord> records);
    void setTotalCount(std::int64_t count);
    void setIsLoading(bool loading);
    void setCanLoadMore(bool canLoadMore);
    void finishLoad(std::int64_t generation);

    const CardID m_cardID;
    const std::optional<CardVariantID> m_variantID;
    const std::shared_ptr<OwnedCopiesReading> m_collection;
    std::shared_ptr<OwnedCopiesMemoryParticipant> m_participant;

    std::vector<CollectionItemRecord> m_records;
    std::int64_t m_totalCount = 0;
    bool m_isLoading = false;
    bool m_canLoadMore = false;
    std::int64_t m_offset = 0;
    std::int64_t m_loadGeneration = 0;
};

} // namespace tessavane
