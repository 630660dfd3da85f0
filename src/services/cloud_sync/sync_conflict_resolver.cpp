#include "services/cloud_sync/sync_conflict_resolver.h"

#include "foundation/time/iso8601.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

const std::string& quantityName()
{
    static const std::string name(quantityKey);
    return name;
}

// The value under the key, or null; pointers into the record, so nothing is copied per field.
const std::string* lookup(const SyncFieldMap& map, const std::string& key)
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

bool sameText(const std::string* a, const std::string* b)
{
    return a == b || (a && b && *a == *b);
}

// An optional sign and digits only.
std::optional<std::int64_t> strictInteger(const std::string* text)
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

// A record carries few events, whose ids are found by scanning; longer lists are sorted once. Views into the
// events, so no id is copied.
constexpr std::size_t eventScanLimit = 16;

class EventIDs {
public:
    explicit EventIDs(const std::vector<QuantityEvent>& events)
        : m_events(events)
    {
        if (events.size() > eventScanLimit) {
            m_sorted.reserve(events.size());
            for (const auto& event : events) {
                m_sorted.push_back(event.id);
            }
            std::sort(m_sorted.begin(), m_sorted.end());
        }
    }

    bool contains(std::string_view id) const
    {
        if (m_events.size() <= eventScanLimit) {
            return std::any_of(m_events.begin(), m_events.end(),
                               [&](const QuantityEvent& event) { return event.id == id; });
        }
        return std::binary_search(m_sorted.begin(), m_sorted.end(), id);
    }

private:
    const std::vector<QuantityEvent>& m_events;
    std::vector<std::string_view> m_sorted;
};

// Both sides' events, each id once (its first occurrence), in time order.
std::vector<QuantityEvent> mergeEvents(const std::vector<QuantityEvent>& local,
                                       const std::vector<QuantityEvent>& remote)
{
    std::vector<QuantityEvent> merged;
    merged.reserve(local.size() + remote.size());
    std::vector<std::string_view> seen;
    const bool scan = local.size() + remote.size() <= eventScanLimit;
    const auto firstSeen = [&](std::string_view id) {
        if (scan) {
            return std::none_of(merged.begin(), merged.end(),
                                [&](const QuantityEvent& event) { return event.id == id; });
        }
        const auto place = std::lower_bound(seen.begin(), seen.end(), id);
        if (place != seen.end() && *place == id) {
            return false;
        }
        seen.insert(place, id);
        return true;
    };
    for (const auto* list : {&local, &remote}) {
        for (const auto& event : *list) {
            if (firstSeen(event.id)) {
                merged.push_back(event);
            }
        }
    }
    std::stable_sort(merged.begin(), merged.end(),
                     [](const QuantityEvent& a, const QuantityEvent& b) { return a.createdAt < b.createdAt; });
    return merged;
}

// The events of one side the other lacks, as far as the quantity needs them.
struct UnsharedEvents {
    bool any = false;
    std::int64_t deltaSum = 0;
    bool empty() const { return !any; }
};

// An event the agreed copy holds was counted into both sides' quantities already, whichever side still lists it.
UnsharedEvents eventsMissingFrom(const std::vector<QuantityEvent>& events, const EventIDs& others,
                                 const EventIDs* agreed)
{
    UnsharedEvents unshared;
    for (const auto& event : events) {
        if (!others.contains(event.id) && !(agreed && agreed->contains(event.id))) {
            unshared.any = true;
            unshared.deltaSum += event.delta;
        }
    }
    return unshared;
}

// The quantity both devices settle on when their copies differ under one quantity time.
std::int64_t canonicalTiedQuantity(const PersonalSyncRecord& local, const PersonalSyncRecord& remote,
                                   std::int64_t localQuantity, std::int64_t remoteQuantity)
{
    const auto& key = quantityName();
    const std::string* stamp = lookup(local.fieldModifiedAt, key);
    if (!stamp) {
        stamp = lookup(remote.fieldModifiedAt, key);
    }
    if (stamp && !stamp->empty()) {
        const bool localFits = local.updatedAt <= *stamp;
        const bool remoteFits = remote.updatedAt <= *stamp;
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
    const auto& key = quantityName();
    const std::string& latest = remote.updatedAt > local.updatedAt ? remote.updatedAt : local.updatedAt;
    const std::string* stamp = lookup(local.fieldModifiedAt, key);
    if (!stamp) {
        stamp = lookup(remote.fieldModifiedAt, key);
    }
    if (!stamp || stamp->empty() || *stamp < latest) {
        return latest;
    }
    const auto parsed = ISO8601::date(*stamp);
    if (!parsed) {
        return latest;
    }
    return ISO8601::string(*parsed + std::chrono::milliseconds(1));
}

void applyQuantityAuthority(const PersonalSyncRecord& local, const PersonalSyncRecord& remote,
                            const UnsharedEvents& localOnly, const UnsharedEvents& remoteOnly, SyncFieldMap& fields,
                            SyncFieldMap& times)
{
    const auto& key = quantityName();
    const auto localQuantity = strictInteger(lookup(local.fields, key));
    const auto remoteQuantity = strictInteger(lookup(remote.fields, key));
    const bool anyQuantityField = local.fields.contains(key) || remote.fields.contains(key);
    if (!anyQuantityField && localOnly.empty() && remoteOnly.empty()) {
        return;
    }
    const std::string* localTime = lookup(local.fieldModifiedAt, key);
    const std::string* remoteTime = lookup(remote.fieldModifiedAt, key);
    const auto base = [](std::optional<std::int64_t> first, std::optional<std::int64_t> second) {
        return first.value_or(second.value_or(1));
    };
    if (remoteTime && (!localTime || *localTime < *remoteTime)) {
        fields[key] = std::to_string(atLeastOne(base(remoteQuantity, localQuantity) + localOnly.deltaSum));
        times[key] = *remoteTime;
        return;
    }
    if (localTime && (!remoteTime || *remoteTime < *localTime)) {
        fields[key] = std::to_string(atLeastOne(base(localQuantity, remoteQuantity) + remoteOnly.deltaSum));
        times[key] = *localTime;
        return;
    }
    if (!remoteOnly.empty()) {
        fields[key] = std::to_string(atLeastOne(base(localQuantity, remoteQuantity) + remoteOnly.deltaSum));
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

// Whether the copy holds what the base held: nothing changed on its side since the agreement.
bool unchangedSince(const PersonalSyncRecord& copy, const std::optional<PersonalSyncRecord>& base)
{
    return base && copy.hasSameSemanticPayload(*base);
}

// Whether the tombstone was made from exactly this live copy: a deletion carries the copy as it was deleted, so
// the live side met again is known unchanged since, whatever either side agreed with a server before. Both are
// compared as stored, so a copy in the main location matches whichever of them names it.
bool deletedFrom(const PersonalSyncRecord& tombstone, const PersonalSyncRecord& live)
{
    if (tombstone.fields.empty()) {
        return false;
    }
    auto asDeleted = tombstone;
    asDeleted.deleted = false;
    asDeleted.deletedAt.reset();
    return withImpliedOwnedCopyValues(std::move(asDeleted)).hasSameSemanticPayload(withImpliedOwnedCopyValues(live));
}

std::optional<SyncResolution> resolveDeletion(const PersonalSyncRecord& local, const PersonalSyncRecord& remote,
                                              SyncConflictResolver::LocalEdits edits,
                                              const std::optional<PersonalSyncRecord>& base)
{
    if (local.deleted && remote.deleted) {
        return SyncResolution::keepLocal();
    }
    if (!local.deleted && remote.deleted) {
        if (edits == SyncConflictResolver::LocalEdits::none || unchangedSince(local, base) ||
            deletedFrom(remote, local)) {
            return SyncResolution::applyRemote(remote);
        }
        if (hasEvents(local, remote)) {
            return SyncResolution::needsReview(SyncConflictType::quantity, local, remote);
        }
        if (local.fields.empty()) {
            return SyncResolution::applyRemote(remote);
        }
        return SyncResolution::needsReview(SyncConflictType::deleteVersusEdit, local, remote);
    }
    if (local.deleted && !remote.deleted) {
        // The live copy the deletion was made from, met again (a page applied twice, a push that crossed it, a
        // server moved to that still holds it).
        if (unchangedSince(remote, base) || deletedFrom(local, remote)) {
            return SyncResolution::keepLocal();
        }
        return SyncResolution::needsReview(
            hasEvents(local, remote) ? SyncConflictType::quantity : SyncConflictType::deleteVersusEdit, local, remote);
    }
    return std::nullopt;
}

} // namespace

SyncResolution SyncConflictResolver::resolve(const std::optional<PersonalSyncRecord>& localCopy,
                                             const PersonalSyncRecord& remote, LocalEdits edits,
                                             const std::optional<PersonalSyncRecord>& base) const
{
    if (!localCopy) {
        return SyncResolution::applyRemote(remote);
    }
    const auto& local = *localCopy;
    if (local.hasSameSemanticPayload(remote)) {
        return SyncResolution::keepLocal();
    }
    if (auto deletion = resolveDeletion(local, remote, edits, base)) {
        return *deletion;
    }

    SyncFieldMap fields = local.fields;
    SyncFieldMap times = local.fieldModifiedAt;
    const auto& key = quantityName();
    const auto changedOnBothSides = [&](const std::string& name, const std::string* localValue,
                                        const std::string* remoteValue) {
        const std::string* baseValue = lookup(base->fields, name);
        return !sameText(localValue, baseValue) && !sameText(remoteValue, baseValue);
    };
    // Every key of either side, in sorted order.
    std::set<std::string_view> keys;
    for (const auto* map : {&local.fields, &remote.fields}) {
        for (const auto& entry : *map) {
            keys.insert(entry.first);
        }
    }
    for (const auto name : keys) {
        const std::string keyText(name);
        const std::string* localValue = lookup(local.fields, keyText);
        const std::string* remoteValue = lookup(remote.fields, keyText);
        if (sameText(localValue, remoteValue)) {
            continue;
        }
        const std::string* localTime = lookup(local.fieldModifiedAt, keyText);
        const std::string* remoteTime = lookup(remote.fieldModifiedAt, keyText);
        const auto takeRemote = [&] {
            if (remoteValue) {
                fields[keyText] = *remoteValue;
            } else {
                fields.erase(keyText);
            }
            if (remoteTime) {
                times[keyText] = *remoteTime;
            } else {
                times.erase(keyText);
            }
        };
        if (base && !changedOnBothSides(keyText, localValue, remoteValue)) {
            // Changed on one side only: that side's value, the other side's clock never asked.
            if (!sameText(remoteValue, lookup(base->fields, keyText))) {
                takeRemote();
            }
            continue;
        }
        if (!remoteValue) {
            continue;
        }
        if (!localValue) {
            takeRemote();
            continue;
        }
        if (!remoteTime) {
            continue;
        }
        if (const auto review = reviewType(keyText)) {
            if (localTime) {
                return SyncResolution::needsReview(*review, local, remote);
            }
            takeRemote();
            continue;
        }
        // With a base both devices meet the same two edits, so a tie is settled by the values, the same on each.
        if (!localTime || *localTime < *remoteTime ||
            (base && *localTime == *remoteTime && *localValue < *remoteValue)) {
            takeRemote();
        }
    }

    const std::optional<EventIDs> agreedEvents =
        base ? std::optional<EventIDs>(std::in_place, base->quantityEvents) : std::nullopt;
    const EventIDs* agreed = agreedEvents ? &*agreedEvents : nullptr;
    const EventIDs localEvents(local.quantityEvents);
    const auto localOnly = eventsMissingFrom(local.quantityEvents, EventIDs(remote.quantityEvents), agreed);
    const auto remoteOnly = eventsMissingFrom(remote.quantityEvents, localEvents, agreed);
    // The merged events differ from the local ones exactly when the remote side lists one the local lacks.
    const bool remoteBringsEvents =
        !remoteOnly.empty() || (agreed && !eventsMissingFrom(remote.quantityEvents, localEvents, nullptr).empty());
    // A quantity changed on one side only, with no events the other lacks, was settled with the other fields.
    const bool quantitySettled = base && localOnly.empty() && remoteOnly.empty() &&
                                 !changedOnBothSides(key, lookup(local.fields, key), lookup(remote.fields, key));
    if (!quantitySettled) {
        applyQuantityAuthority(local, remote, localOnly, remoteOnly, fields, times);
    }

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

    const bool changed = fields != local.fields || remoteBringsEvents || imageChanged ||
                         !sameText(lookup(times, key), lookup(local.fieldModifiedAt, key));
    if (!changed) {
        return SyncResolution::keepLocal();
    }
    // Built member by member: a copy of the local record would copy its maps only to replace them.
    PersonalSyncRecord merged;
    merged.recordType = local.recordType;
    merged.recordName = local.recordName;
    merged.syncVersion = std::max(local.syncVersion, remote.syncVersion) + 1;
    merged.deleted = local.deleted;
    merged.deletedAt = local.deletedAt;
    merged.originDeviceID = local.originDeviceID;
    merged.updatedAt = remote.updatedAt > local.updatedAt ? remote.updatedAt : local.updatedAt;
    merged.fields = std::move(fields);
    merged.fieldModifiedAt = std::move(times);
    merged.quantityEvents = mergeEvents(local.quantityEvents, remote.quantityEvents);
    merged.catalog = local.catalog ? local.catalog : remote.catalog;
    merged.checksum = std::move(checksum);
    merged.asset = std::move(asset);
    merged.unknownFields = local.unknownFields;
    for (const auto& [name, value] : remote.unknownFields) {
        merged.unknownFields.emplace(name, value);
    }
    merged.payloadVersion = local.payloadVersion;
    return SyncResolution::merged(std::move(merged));
}

} // namespace tessavane
