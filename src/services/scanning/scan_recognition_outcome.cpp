/*
 * Translates a finished recognition into what its scan needs next: a row status, a light copy for
 * memory, a check for cancellation and a request for candidate artwork. The functions are
 * independent and share no state.
 */
#include "services/scanning/scan_recognition_outcome.h"

#include "foundation/concurrency/cancellation.h"
#include "models/artwork/scan_candidate_artwork_prefetch_plan.h"
#include "services/images/catalog_scan_artwork_prefetcher.h"

namespace tessavane::ScanRecognitionOutcome {

// A match that still needs review counts as identified, just like an automatic one. The switch has
// no default, so a compiler that warns about unhandled enum values can point out a new outcome,
// which would otherwise end as unidentified.
RecognitionStatus rowStatus(ScanClassificationOutcome outcome)
{
    switch (outcome) {
    case ScanClassificationOutcome::autoMatch:
    case ScanClassificationOutcome::needsReview:
        return RecognitionStatus::identified;
    case ScanClassificationOutcome::pendingEnrichment:
        return RecognitionStatus::pendingEnrichment;
    case ScanClassificationOutcome::catalogUnavailable:
    case ScanClassificationOutcome::noTextRead:
    case ScanClassificationOutcome::noMatch:
        break;
    }
    return RecognitionStatus::unidentified;
}

// The result is taken by value, so the caller's own object keeps its images unless it was moved
// in.
CardRecognitionResult withoutImageBytes(CardRecognitionResult result)
{
    result.normalizedImage.originalData.clear();
    result.normalizedImage.normalizedData.clear();
    result.normalizedImage.ocrData.clear();
    result.recognitionTrace.reset();
    result.footerOCRDebugJPEG.reset();
    return result;
}

bool isCancellation(const std::exception_ptr& failure)
{
    try {
        // An exception_ptr can only be examined by rethrowing it, and it must not be null here.
        // The catch-all keeps every other exception from escaping.
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

void prefetchCandidateArtwork(ScanCandidateArtworkPrefetching& prefetcher, const CardRecognitionResult& result,
                              const ScanID& scanID)
{
    std::vector<ScanArtworkCandidate> candidates;
    candidates.reserve(result.candidates.size());
    // Candidates are passed on in result order, and an empty list still reaches the prefetcher.
    for (const auto& candidate : result.candidates) {
        candidates.push_back({candidate.cardID, candidate.displayArtwork()});
    }
    prefetcher.prefetch(candidates, result.matchCategory, result.lookupConfidence, scanID);
}

} // namespace tessavane::ScanRecognitionOutcome
