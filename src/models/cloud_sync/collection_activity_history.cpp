/*
 * Decides which of an item's addition entries counts as its first one, working on time texts that
 * may or may not parse. Each comparison parses both sides and works in time when both succeed; if
 * either fails, it falls back to comparing the raw texts. canonicalInitialAddition builds on these
 * comparisons: it finds the earliest row and the row nearest to the item's creation time, then
 * picks between the two.
 */
#include "models/cloud_sync/collection_activity_history.h"

#include "foundation/time/iso8601.h"

#include <chrono>
#include <cmath>

namespace tessavane::CollectionActivityHistory {
namespace {

std::optional<Timestamp> parsed(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    return ISO8601::date(text);
}

double secondsBetween(Timestamp later, Timestamp earlier)
{
    // Ticks are nanoseconds.
    return static_cast<double>((later - earlier).count()) / 1e9;
}

// Seconds apart when both parse; otherwise 0 for equal texts and 1 for different ones.
double distance(std::string_view activity, std::string_view item)
{
    const auto activityTime = parsed(activity);
    const auto itemTime = parsed(item);
    if (activityTime && itemTime) {
        return std::fabs(secondsBetween(*activityTime, *itemTime));
    }
    return activity == item ? 0.0 : 1.0;
}

} // namespace

bool isOriginalAddTimestamp(const std::optional<std::string>& activity, const std::optional<std::string>& itemCreatedAt)
{
    if (!activity || activity->empty()) {
        return false;
    }
    const auto activityTime = parsed(*activity);
    const auto itemTime = itemCreatedAt ? parsed(*itemCreatedAt) : std::nullopt;
    if (activityTime && itemTime) {
        return std::fabs(secondsBetween(*activityTime, *itemTime)) <= 1.0;
    }
    // Reached when at least one side has no time, so only identical texts match.
    return itemCreatedAt && *itemCreatedAt == *activity;
}

bool activityIsMeaningfullyEarlier(std::string_view activity, std::string_view item)
{
    const auto activityTime = parsed(activity);
    const auto itemTime = parsed(item);
    if (activityTime && itemTime) {
        return secondsBetween(*itemTime, *activityTime) > 1.0;
    }
    return activity < item;
}

bool activityDateOrder(std::string_view first, std::string_view second)
{
    const auto firstTime = parsed(first);
    const auto secondTime = parsed(second);
    if (firstTime && secondTime) {
        return *firstTime < *secondTime;
    }
    return first < second;
}

std::optional<AdditionRow> canonicalInitialAddition(const std::vector<AdditionRow>& rows)
{
    if (rows.empty()) {
        return std::nullopt;
    }
    const AdditionRow* earliest = &rows.front();
    for (const auto& row : rows) {
        // The comparison is strict, so among rows with equal times the first one in the input
        // stays.
        if (activityDateOrder(row.createdAt, earliest->createdAt)) {
            earliest = &row;
        }
    }
    const AdditionRow* closest = nullptr;
    double closestDistance = 0;
    for (const auto& row : rows) {
        if (!isOriginalAddTimestamp(row.createdAt, row.itemCreatedAt)) {
            continue;
        }
        const auto rowDistance = distance(row.createdAt, row.itemCreatedAt);
        if (!closest || rowDistance < closestDistance) {
            closest = &row;
            closestDistance = rowDistance;
        }
    }
    // The earliest row loses only when it lies within a second of its item's creation time and
    // another row lies closer. With an item created at 10:00:00.0 and rows at 09:59:59.5 and
    // 10:00:00.0, the second wins; a row at 09:00:00 would win as a real earlier addition.
    if (!closest || earliest->id == closest->id ||
        activityIsMeaningfullyEarlier(earliest->createdAt, earliest->itemCreatedAt)) {
        return *earliest;
    }
    return *closest;
}

} // namespace tessavane::CollectionActivityHistory
