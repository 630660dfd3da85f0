/*
 * Lifts the committed fields out of a confirmed scan record and writes them onto a record, so that
 * they can outlast changes made to the row in between.
 */
#include "models/scanning/committed_scan_assignment.h"

namespace tessavane {

std::optional<CommittedScanAssignment> CommittedScanAssignment::ifAlreadyConfirmed(const ScanHistoryRecord& record)
{
    if (record.recognitionStatus != RecognitionStatus::confirmed || !record.collectionItemID) {
        return std::nullopt;
    }
    // The two cards stand in for each other: a row holding only a pick yields that pick as both.
    const auto card = record.cardID ? record.cardID : record.selectedCardID;
    if (!card) {
        return std::nullopt;
    }
    return CommittedScanAssignment{.collectionItemID = *record.collectionItemID,
                                   .cardID = *card,
                                   .selectedCardID = record.selectedCardID.value_or(*card),
                                   .confirmedAt = record.confirmedAt,
                                   .wasCorrected = record.wasCorrected,
                                   .correctedCardID = record.correctedCardID};
}

// Works on its own copy of the record; fields not assigned here pass through unchanged.
ScanHistoryRecord CommittedScanAssignment::appliedTo(ScanHistoryRecord record) const
{
    record.collectionItemID = collectionItemID;
    record.cardID = cardID;
    record.selectedCardID = selectedCardID;
    record.recognitionStatus = RecognitionStatus::confirmed;
    record.confirmedAt = confirmedAt;
    record.wasCorrected = wasCorrected;
    record.correctedCardID = correctedCardID;
    return record;
}

} // namespace tessavane
