#include "domain/services/sync/sync_conflict_resolver.h"

#include "foundation/time/iso8601.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <string>

namespace tessavane {
namespace {

constexpr std::string_view quantityKey = "quantity";

// Concurrent edits of these keys are never merged by themselves.
std::optional<SyncConflictType> reviewType(const std::string& key)
{
    if (key == "notes") {
        return SyncConflictType::notes;
    }
    if (key == "locationID") {
        return SyncConflictType::location;
    }
    if (key == "certificationNumber") {
        return SyncConflictType::certification;
    }
    if (key == "conditionID") {
        return SyncConflictType::field;
    }
    return std::nullopt;
}

std::optional<std::string> lookup(const SyncFieldMap& map, const std::string& key)
{
    const auto found = map.find(key);
    return found == map.end() ? std::nullopt : std::optional(found->second);
}

// An optional sign and digits only.
std::optional<std::int64_t> strictInteger(const std::optional<std::string>& text)
{
    if (!text || text->empty()) {
        return std::nullopt;
    }
    std::string_view digits = *text;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::int64_t atLeastOne(std::int64_t value)
{
    return value >= 1 ? value : 1;
}

std::int64_t deltaSum(const std::vector<QuantityEvent>& events)
{
    std::int64_t sum = 0;
    for (const auto& event : events) {
        sum += event.delta;
    }
    return sum;
}

std::set<std::string> eventIDs(const std::vector<QuantityEvent>& events)
{
    std::set<std::string> ids;
    for (const auto& event : events) {
        ids.insert(event.id);
    }
    return ids;
}

std::vector<QuantityEvent> mergeEvents(const std::vector<QuantityEvent>& local,
                                       const std::vector<QuantityEvent>& remote)
{
    std::vector<QuantityEvent> merged;
    std::set<std::string> seen;
    for (const auto* list : {&local, &remote}) {
        for (const auto& event : *list) {
            if (seen.insert(event.id).second) {
                merged.push_back(event);
            }
        }
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const QuantityEvent& a, const QuantityEvent& b) { return a.createdAt < b.createdAt; });
    return merged;
}

std::vector<QuantityEvent> eventsMissingFrom(const std::vector<QuantityEvent>& events,
                                             const std::set<std::string>& others)
{
    std::vector<QuantityEvent> unshared;
    for (const auto& event : events) {
        if (!others.contains(event.id)) {
            unshared.push_back(event);
        }
    }
    return unshared;
}

// The quantity both devices settle on when their copies differ under one quantity time.
std::int64_t canonicalTiedQuantity(const PersonalSyncRecord& local, const PersonalSyncRecord& remote,
                                   std::int64_t localQuantity, std::int64_t remoteQuantity)
{
    const std::string key(quantityKey);
    const std::string stamp =
        lookup(local.fieldModifiedAt, key).value_or(lookup(remote.fieldModifiedAt, key).value_or(std::string()));
    if (!stamp.empty()) {
        const bool localFits = local.updatedAt <= stamp;
        const bool remoteFits = remote.updatedAt <= stamp;
        if (localFits != remoteFits) {
            return localFits ? localQuantity : remoteQuantity;
        }
    }
    if (local.syncVersion != remote.syncVersion) {
        return local.syncVersion < remote.syncVersion ? localQuantity : remoteQuantity;
    }
    return local.originDeviceID <= remote.originDeviceID ? localQuantity : remoteQuantity;
}

std::string repairedTiedQuantityTimestamp(const PersonalSyncRecord& local, const PersonalSyncRecord& remote)
{
    const std::string key(quantityKey);
    const std::string latest = remote.updatedAt > local.updatedAt ? remote.updatedAt : local.updatedAt;
    auto stamp = lookup(local.fieldModifiedAt, key);
    if (!stamp) {
        stamp = lookup(remote.fieldModifiedAt, key);
    }
    if (!stamp || stamp->empty()) {
        return latest;
    }
    if (*stamp < latest) {
        return latest;
    }
    const auto parsed = ISO8601::date(*stamp);
    if (!parsed) {
        return latest;
    }
    return ISO8601::string(*parsed + std::chrono::milliseconds(1));
}

void applyQuantityAuthority(const PersonalSyncRecord& local, const PersonalSyncRecord& remote,
                            const std::vector<QuantityEvent>& localOnly, const std::vector<QuantityEvent>& remoteOnly,
                            SyncFieldMap& fields, SyncFieldMap& times)
{
    const std::string key(quantityKey);
    const auto localQuantity = strictInteger(lookup(local.fields, key));
    const auto remoteQuantity = strictInteger(lookup(remote.fields, key));
    const bool anyQuantityField = local.fields.contains(key) || remote.fields.contains(key);
    if (!anyQuantityField && localOnly.empty() && remoteOnly.empty()) {
        return;
    }
    const auto localTime = lookup(local.fieldModifiedAt, key);
    const auto remoteTime = lookup(remote.fieldModifiedAt, key);
    const auto base = [](std::optional<std::int64_t> first, std::optional<std::int64_t> second) {
        return first.value_or(second.value_or(1));
    };
    if (remoteTime && (!localTime || *localTime < *remoteTime)) {
        fields[key] = std::to_string(atLeastOne(base(remoteQuantity, localQuantity) + deltaSum(localOnly)));
        times[key] = *remoteTime;
        return;
    }
    if (localTime && (!remoteTime || *remoteTime < *localTime)) {
        fields[key] = std::to_string(atLeastOne(base(localQuantity, remoteQuantity) + deltaSum(remoteOnly)));
        times[key] = *localTime;
        return;
    }
    if (!remoteOnly.empty()) {
        fields[key] = std::to_string(atLeastOne(base(localQuantity, remoteQuantity) + deltaSum(remoteOnly)));
    } else if (!localOnly.empty()) {
        if (localQuantity) {
            fields[key] = std::to_string(atLeastOne(*localQuantity));
        }
    } else if (localQuantity && remoteQuantity && *localQuantity != *remoteQuantity) {
        fields[key] = std::to_string(canonicalTiedQuantity(local, remote, *localQuantity, *remoteQuantity));
        times[key] = repairedTiedQuantityTimestamp(local, remote);
    }
}

std::optional<std::string> assetChecksum(const std::optional<PersonalSyncAsset>& asset)
{
    return asset ? std::optional(asset->checksum) : std::nullopt;
}

bool hasEvents(const PersonalSyncRecord& local, const PersonalSyncRecord& remote)
{
    return !local.quantityEvents.empty() || !remote.quantityEvents.empty();
}

std::optional<SyncResolution> resolveDeletion(const PersonalSyncRecord& local, const PersonalSyncRecord& remote)
{
    if (local.deleted && remote.deleted) {
        return SyncResolution::keepLocal();
    }
    if (!local.deleted && remote.deleted) {
        if (hasEvents(local, remote)) {
            return SyncResolution::needsReview(SyncConflictType::quantity, local, remote);
        }
        if (local.fields.empty()) {
            return SyncResolution::applyRemote(remote);
        }
        return SyncResolution::needsReview(SyncConflictType::deleteVersusEdit, local, remote);
    }
    if (local.deleted && !remote.deleted) {
        return SyncResolution::needsReview(
            hasEvents(local, remote) ? SyncConflictType::quantity : SyncConflictType::deleteVersusEdit, local, remote);
    }
    return std::nullopt;
}

} // namespace

SyncResolution SyncConflictResolver::resolve(const std::optional<PersonalSyncRecord>& localCopy,
                                             const PersonalSyncRecord& remote) const
{
    if (!localCopy) {
        return SyncResolution::applyRemote(remote);
    }
    const auto& local = *localCopy;
    if (local.hasSameSemanticPayload(remote)) {
        return SyncResolution::keepLocal();
    }
    if (auto deletion = resolveDeletion(local, remote)) {
        return *deletion;
    }

    SyncFieldMap fields = local.fields;
    SyncFieldMap times = local.fieldModifiedAt;
    SyncFieldMap unknown = local.unknownFields;
    for (const auto& [key, value] : remote.unknownFields) {
        unknown.emplace(key, value);
    }
    std::set<std::string> keys;
    for (const auto* map : {&local.fields, &remote.fields}) {
        for (const auto& entry : *map) {
            keys.insert(entry.first);
        }
    }
    for (const auto& key : keys) {
        const auto localValue = lookup(local.fields, key);
        const auto remoteValue = lookup(remote.fields, key);
        if (!remoteValue || localValue == remoteValue) {
            continue;
        }
        const auto localTime = lookup(local.fieldModifiedAt, key);
        const auto remoteTime = lookup(remote.fieldModifiedAt, key);
        const auto takeRemote = [&] {
            fields[key] = *remoteValue;
            if (remoteTime) {
                times[key] = *remoteTime;
            } else {
                times.erase(key);
            }
        };
        if (!localValue) {
            takeRemote();
            continue;
        }
        if (!remoteTime) {
            continue;
        }
        if (const auto review = reviewType(key)) {
            if (localTime) {
                return SyncResolution::needsReview(*review, local, remote);
            }
            takeRemote();
            continue;
        }
        if (!localTime || *localTime < *remoteTime) {
            takeRemote();
        }
    }

    const auto events = mergeEvents(local.quantityEvents, remote.quantityEvents);
    const auto localIDs = eventIDs(local.quantityEvents);
    const auto remoteIDs = eventIDs(remote.quantityEvents);
    applyQuantityAuthority(local, remote, eventsMissingFrom(local.quantityEvents, remoteIDs),
                           eventsMissingFrom(remote.quantityEvents, localIDs), fields, times);

    auto checksum = local.checksum;
    auto asset = local.asset;
    bool imageChanged = false;
    if (local.recordType == SyncEntityType::personalImage) {
        const bool agree =
            local.checksum == remote.checksum && assetChecksum(local.asset) == assetChecksum(remote.asset);
        if (!agree && local.updatedAt <= remote.updatedAt) {
            checksum = remote.checksum;
            asset = remote.asset ? remote.asset : local.asset;
        }
        imageChanged = checksum != local.checksum || assetChecksum(asset) != assetChecksum(local.asset);
    }

    const std::string key(quantityKey);
    const bool changed = fields != local.fields || eventIDs(events) != localIDs || imageChanged ||
                         lookup(times, key) != lookup(local.fieldModifiedAt, key);
    if (!changed) {
        return SyncResolution::keepLocal();
    }
    auto merged = local;
    merged.fields = std::move(fields);
    merged.fieldModifiedAt = std::move(times);
    merged.quantityEvents = events;
    merged.catalog = local.catalog ? local.catalog : remote.catalog;
    merged.checksum = checksum;
    merged.asset = asset;
    merged.unknownFields = std::move(unknown);
    merged.syncVersion = std::max(local.syncVersion, remote.syncVersion) + 1;
    merged.updatedAt = remote.updatedAt > local.updatedAt ? remote.updatedAt : local.updatedAt;
    return SyncResolution::merged(std::move(merged));
}

} // namespace tessavane
