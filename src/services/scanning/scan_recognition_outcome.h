#pragma once

#include "foundation/ids/typed_id.h"
#include "models/recognition/card_recognition_result.h"
#include "models/recognition/recognition_status.h"
#include "models/recognition/scan_classification_outcome.h"

#include <exception>

namespace tessavane {

class ScanCandidateArtworkPrefetching;

// What a finished recognition means for its scan, the same for every recognition loop.
namespace ScanRecognitionOutcome {

// The status a completed scan row takes: identified for a match, pendingEnrichment, else unidentified.
RecognitionStatus rowStatus(ScanClassificationOutcome outcome);

// The copy of a result kept in memory: every field but its three image buffers, its trace and its footer debug
// image. The full result goes only to the scan row.
CardRecognitionResult withoutImageBytes(CardRecognitionResult result);

// The failure is a cancellation: nothing to report.
bool isCancellation(const std::exception_ptr& failure);

// Starts loading the artwork of the result's candidates for the scan's review; returns at once.
void prefetchCandidateArtwork(ScanCandidateArtworkPrefetching& prefetcher, const CardRecognitionResult& result,
                              const ScanID& scanID);

} // namespace ScanRecognitionOutcome

} // namespace tessavane
