#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/recognition/scan_history_record.h"

#include <optional>

namespace tessavane {

// What a scan committed to the collection keeps through later recognition runs: its owned copy, its card and its
// confirmation and correction.
struct CommittedScanAssignment {
    CollectionItemID collectionItemID;
    CardID cardID;
    CardID selectedCardID;
    std::optional<Timestamp> confirmedAt;
    bool wasCorrected = false;
    std::optional<CardID> correctedCardID;

    // The assignment a confirmed row linked to a copy already shows: its card (else its pick) and its pick (else its
    // card). None unless the row is confirmed, has a collection item and names a card.
    static std::optional<CommittedScanAssignment> ifAlreadyConfirmed(const ScanHistoryRecord& record);

    // The record with the assignment's item, cards, confirmation and correction and the status confirmed; an
    // assignment without a confirmation time clears the record's.
    ScanHistoryRecord appliedTo(ScanHistoryRecord record) const;

    friend bool operator==(const CommittedScanAssignment&, const CommittedScanAssignment&) = default;
};

} // namespace tessavane
