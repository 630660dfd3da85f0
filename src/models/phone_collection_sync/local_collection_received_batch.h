#pragma once

#include "models/cloud_sync/personal_sync_record.h"
#include "models/phone_collection_sync/local_collection_batch_reader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace tessavane {

// A received record batch, read in pieces: everything but the records is read and held, each record is read once to
// check it and learn its place in the apply order, and only that place is kept. Applying reads the text again and
// hands over one decoded record at a time, so what the batch holds in memory follows its largest record, not its
// size. Records that come before their turn wait as their text, never decoded, up to a budget; those past it are
// read again on a later reading of the text. A batch written in apply order (as this program writes it) is read twice
// in all and keeps nothing waiting.
class LocalCollectionReceivedBatch {
public:
    // What the texts of records waiting for their turn may take at once.
    static constexpr std::size_t waitingBudget = std::size_t{64} << 20;

    // Reads `text`, which `keeper` holds unchanged for as long as the batch lives. Throws JSONCoding::DecodingError as
    // LocalCollectionBatchReader::read does, or for a record SyncJSON cannot read.
    static std::shared_ptr<const LocalCollectionReceivedBatch> read(std::string_view text,
                                                                    std::shared_ptr<const void> keeper);

    const LocalCollectionBatchReader::Outline& outline() const { return m_outline; }
    const std::vector<LocalCollectionImageDescriptor>& images() const { return m_outline.images; }
    std::size_t recordCount() const { return m_groups.size(); }
    std::int64_t recordsOfKind(SyncEntityType type) const;

    // Hands every record to `apply` in apply order: live before deleted, by the kind's apply rank, root locations
    // before sub-locations, and within each of those in the order of the file. What `apply` throws ends the walk.
    void forEachInApplyOrder(const std::function<void(const PersonalSyncRecord&)>& apply,
                             std::size_t budget = waitingBudget) const;
    // The most records that waited for their turn at once, and the readings of the text, in the last walk.
    std::size_t largestWait() const { return m_largestWait; }
    std::size_t readings() const { return m_readings; }

private:
    LocalCollectionReceivedBatch(std::string_view text, std::shared_ptr<const void> keeper);

    std::string_view m_text;
    std::shared_ptr<const void> m_keeper;
    LocalCollectionBatchReader::Outline m_outline;
    // Each record's apply group, in the order of the file.
    std::vector<int> m_groups;
    std::map<SyncEntityType, std::int64_t> m_kinds;
    mutable std::size_t m_largestWait = 0;
    mutable std::size_t m_readings = 0;
};

} // namespace tessavane
