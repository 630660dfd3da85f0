/*
 * Reduces a record to an integer group, sorts records by group and then by name, and separately
 * compares two time texts. Sorting works on positions, and the version that returns records moves
 * them into place afterwards.
 */
#include "models/phone_collection_sync/local_collection_record_order.h"

#include "foundation/time/iso8601.h"

#include <algorithm>
#include <numeric>

namespace tessavane::LocalCollectionRecordOrder {
namespace {

// A missing "parentID" and an empty one both mean a root.
bool hasParent(const PersonalSyncRecord& record)
{
    const auto found = record.fields.find("parentID");
    return found != record.fields.end() && !found->second.empty();
}

bool comesBefore(const PersonalSyncRecord& a, const PersonalSyncRecord& b)
{
    const auto groupA = applyGroup(a);
    const auto groupB = applyGroup(b);
    return groupA != groupB ? groupA < groupB : a.recordName < b.recordName;
}

} // namespace

int applyGroup(const PersonalSyncRecord& record)
{
    // Live before deleted, then the kind's rank, then (locations) roots before sub-locations.
    const int subLocation = record.recordType == SyncEntityType::location && hasParent(record) ? 1 : 0;
    // Doubling the rank frees the lowest bit for sub-locations, and 4096 puts every tombstone
    // behind the live records while ranks stay below 2048. With rank 3, a live root gets 6, a live
    // sub-location 7, and their tombstones 4102 and 4103.
    return (record.deleted ? 1 << 12 : 0) + SyncEntityTypes::applyRank(record.recordType) * 2 + subLocation;
}

std::vector<std::size_t> applyOrder(const std::vector<PersonalSyncRecord>& records)
{
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Records with equal group and name keep their incoming order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return comesBefore(records[a], records[b]); });
    return order;
}

std::vector<PersonalSyncRecord> orderedLocalCollectionRecords(std::vector<PersonalSyncRecord> records)
{
    std::vector<PersonalSyncRecord> ordered;
    ordered.reserve(records.size());
    // The order is complete before the first move, and each position occurs in it once, so no
    // moved-from record is compared or moved again.
    for (const auto index : applyOrder(records)) {
        ordered.push_back(std::move(records[index]));
    }
    return ordered;
}

// Compares instants, not texts, and equal instants are not later. An absent `b` is decided first,
// so even an empty `a` wins over it, while an empty `a` loses to any text that is present.
bool isLater(const std::string& a, const std::optional<std::string>& b)
{
    if (!b) {
        return true;
    }
    const auto instant = [](const std::string& text) { return text.empty() ? std::nullopt : ISO8601::date(text); };
    const auto first = instant(a);
    const auto second = instant(*b);
    if (!first) {
        return false;
    }
    return !second || *first > *second;
}

} // namespace tessavane::LocalCollectionRecordOrder
