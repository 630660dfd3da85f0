#pragma once

#include "foundation/time/iso8601.h"
#include "models/cloud_sync/personal_sync_record.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// A time of a peer's record that lay ahead of its arrival here (or that a card flag left out), under its key
// ("updatedAt", "deletedAt" or "fieldModifiedAt." and the field): as it was sent, and the arrival it was taken as.
struct PeerBoundedTime {
    std::string key;
    std::string sent;
    std::string taken;

    friend bool operator==(const PeerBoundedTime&, const PeerBoundedTime&) = default;
};

// What bounding one record's times found.
struct PeerTimesReading {
    // Its times newly taken as their arrival, to be remembered.
    std::vector<PeerBoundedTime> taken;
    // The keys of times remembered before that the peer now sends otherwise (or no more), to be forgotten.
    std::vector<std::string> changed;
    // The latest of its times that lay ahead of the arrival, as it read; none when none did.
    std::optional<Timestamp> latestAhead;
    // How many of its times did not read.
    int unreadable = 0;
};

// Another device's clock is bounded by when its records arrive: a record cannot have changed later than that.
namespace LocalCollectionPeerTimes {

// Bounds the times of a record from the peer by `arrival`, this computer's clock when its batch came. A time ahead
// of the arrival is taken as the arrival the first time it comes; the same time sent again is taken as it was then
// (`remembered`: that record's times bounded before), so a record the peer sends again unchanged never reads newer
// than it first did. A card flag's own time left out (`deletedAt` of a tombstone, `updatedAt` of a live one) is
// dated by its arrival the same way. A time that does not read is no time: it never wins over one that does (an
// `updatedAt` reads as the distant past, a field's time is dropped, a tombstone is dated as it arrives; a card flag
// keeps its own so that it loses to the flag here). Times that read are written in the one stored form, so comparing
// their texts compares them.
PeerTimesReading bound(PersonalSyncRecord& record, Timestamp arrival, const std::vector<PeerBoundedTime>& remembered);

} // namespace LocalCollectionPeerTimes

} // namespace tessavane
