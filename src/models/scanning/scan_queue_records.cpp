/*
 * Works out how the queue shows a stored scan. The resolve function tests the record in a fixed
 * order and the first match wins; the classification is consulted after the record's own status,
 * failure note and pick, and the candidate count just separates one match from several. The
 * state's names come from one table, which the item hash uses as well.
 */
#include "models/scanning/scan_queue_records.h"

#include "foundation/json/enum_names.h"
#include "models/collection/hash_combiner.h"

namespace tessavane {
namespace {

constexpr auto scanQueueDisplayStateNames =
    enumNames<ScanQueueDisplayState>({}, {
                                             {ScanQueueDisplayState::processing, "processing"},
                                             {ScanQueueDisplayState::matchFound, "matchFound"},
                                             {ScanQueueDisplayState::multipleMatches, "multipleMatches"},
                                             {ScanQueueDisplayState::noMatch, "noMatch"},
                                             {ScanQueueDisplayState::needsReview, "needsReview"},
                                             {ScanQueueDisplayState::readyToAdd, "readyToAdd"},
                                             {ScanQueueDisplayState::failed, "failed"},
                                         });

// Two or more candidates give multipleMatches; one or none keeps the state passed in.
ScanQueueDisplayState scanQueueMatchesOr(std::int64_t candidateCount, ScanQueueDisplayState single)
{
    return candidateCount > 1 ? ScanQueueDisplayState::multipleMatches : single;
}

ScanQueueDisplayState scanQueueStateOfClassification(ScanClassificationOutcome classification,
                                                     std::int64_t candidateCount)
{
    switch (classification) {
    case ScanClassificationOutcome::autoMatch:
        return scanQueueMatchesOr(candidateCount, ScanQueueDisplayState::matchFound);
    case ScanClassificationOutcome::needsReview:
        return scanQueueMatchesOr(candidateCount, ScanQueueDisplayState::needsReview);
    // Stays needsReview however many candidates there are.
    case ScanClassificationOutcome::pendingEnrichment:
        return ScanQueueDisplayState::needsReview;
    case ScanClassificationOutcome::catalogUnavailable:
    case ScanClassificationOutcome::noTextRead:
    case ScanClassificationOutcome::noMatch:
        return ScanQueueDisplayState::noMatch;
    }
    return ScanQueueDisplayState::noMatch;
}

} // namespace

std::string_view toString(ScanQueueDisplayState value)
{
    return scanQueueDisplayStateNames.toString(value);
}

std::optional<ScanQueueDisplayState> scanQueueDisplayStateFromString(std::string_view text)
{
    return scanQueueDisplayStateNames.fromString(text);
}

ScanQueueDisplayState ScanQueueDisplayStates::resolve(const ScanHistoryRecord& record, std::int64_t candidateCount,
                                                      std::optional<ScanClassificationOutcome> classification)
{
    // Tested first, so a scan being recognised again shows as processing even if an old failure
    // note or pick is still on the record.
    if (record.recognitionStatus == RecognitionStatus::processing) {
        return ScanQueueDisplayState::processing;
    }
    // The note must begin with this exact lower-case prefix; other notes, or none, fall through to
    // the tests below.
    if (record.notes && record.notes->starts_with("failed:")) {
        return ScanQueueDisplayState::failed;
    }
    // A pick counts as ready just while the scan is neither confirmed nor linked to a collection
    // item. Once it is either, the later tests decide.
    if (record.selectedCardID && record.recognitionStatus != RecognitionStatus::confirmed && !record.collectionItemID) {
        return ScanQueueDisplayState::readyToAdd;
    }
    // Comes before the classification, so an autoMatch outcome cannot show a scan as matched while
    // its status is still pending.
    if (record.recognitionStatus == RecognitionStatus::pendingEnrichment) {
        return ScanQueueDisplayState::needsReview;
    }
    if (classification) {
        return scanQueueStateOfClassification(*classification, candidateCount);
    }
    // Fallback for a scan without a classification; any status left over gives noMatch.
    if (record.recognitionStatus == RecognitionStatus::identified) {
        return scanQueueMatchesOr(candidateCount, ScanQueueDisplayState::matchFound);
    }
    return ScanQueueDisplayState::noMatch;
}

std::size_t ScanQueueItem::hashValue() const
{
    HashCombiner combiner;
    // The classification and match category take part in equality but not in the hash. Equal items
    // still hash alike; items that differ in those two alone share a hash and are told apart by
    // equality.
    combiner.addHash(record.hashValue()).add(candidateCount).add(toString(displayState));
    return combiner.value();
}

} // namespace tessavane
