#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What the repair of "card added" history did: fabricated entries removed, of those the deletions queued for
// upload, and items whose creation time moved back to their earliest addition.
struct AdditionHistoryRepair {
    std::int64_t retiredActivityCount = 0;
    std::int64_t queuedDeletionCount = 0;
    std::int64_t repairedItemCount = 0;

    friend bool operator==(const AdditionHistoryRepair&, const AdditionHistoryRepair&) = default;
};

// One "cardAdded" entry of an item with the item's own creation time and quantity.
struct AdditionRow {
    std::string id;
    std::string source;
    std::int64_t quantity = 0;
    std::string createdAt;
    std::string itemCreatedAt;
    std::int64_t itemQuantity = 0;

    friend bool operator==(const AdditionRow&, const AdditionRow&) = default;
};

// The date rules of activity sync and repair; times are texts, parsed as ISO-8601 where they can be.
namespace CollectionActivityHistory {

// Whether the activity is the one that created the item: within one second, or the same unparseable text.
bool isOriginalAddTimestamp(const std::optional<std::string>& activity,
                            const std::optional<std::string>& itemCreatedAt);
// Earlier by more than a second (by text order when either does not parse).
bool activityIsMeaningfullyEarlier(std::string_view activity, std::string_view item);
// Strictly earlier (by text order when either does not parse).
bool activityDateOrder(std::string_view first, std::string_view second);
// Which of an item's additions is the real first one: the earliest, unless one matches the item's creation time and
// the earliest is not meaningfully before it.
std::optional<AdditionRow> canonicalInitialAddition(const std::vector<AdditionRow>& rows);

} // namespace CollectionActivityHistory

} // namespace tessavane
