/*
 * Turns a finished recognition into a verdict by asking three questions in a fixed order: was an
 * identity read, did the catalog offer candidates, and how good is the match. Each question has
 * its own helper that settles the verdict, and a later one is reached only when the earlier ones
 * pass.
 */
#include "models/recognition/scan_classification.h"

#include "foundation/text/character_count.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/card_family.h"
#include "models/recognition/scan_metadata_normalizer.h"

#include <algorithm>

namespace tessavane {
namespace {

using ClassifiedOutcome = ScanClassificationOutcome;

// Text that trims to "a1" has two characters and counts as unread; "a12" reaches the minimum of
// three.
bool classificationReadNoText(const OCRCardResult& ocr)
{
    return ocr.observations.empty() ||
           Text::characterCount(Text::trimmedView(ocr.combinedText)) < ScanClassification::minimumReadableCharacters;
}

bool classificationHasNamedTitle(const ScannedCardMetadata& scanned)
{
    if (!scanned.title) {
        return false;
    }
    // The title is normalized and folded before the lookup, so the generic titles have to be
    // listed in folded form to be found.
    const auto key = Text::foldedForm(ScanMetadataNormalizer::normalizeTitle(*scanned.title));
    return !CardClassificationLexicon::genericTitles().contains(key);
}

// Either part is enough: a generic title with a collector number still counts as an identity.
bool classificationHasIdentity(const ScannedCardMetadata& scanned)
{
    return classificationHasNamedTitle(scanned) || scanned.collectorNumber.has_value();
}

ScanClassificationVerdict classificationByCategory(const CardRecognitionResult& result)
{
    switch (result.matchCategory) {
    case RecognitionMatchCategory::strong:
    case RecognitionMatchCategory::likely:
        return {ClassifiedOutcome::autoMatch, std::nullopt};
    case RecognitionMatchCategory::possible:
    case RecognitionMatchCategory::ambiguous:
    case RecognitionMatchCategory::weak:
        return {ClassifiedOutcome::needsReview, std::nullopt};
    case RecognitionMatchCategory::none:
        break;
    }
    // Confidence matters for the `none` grade alone: 0.27 gives the reason, exactly 0.28 does not,
    // and a `weak` grade at 0.1 is plain review.
    if (result.confidence < ScanClassification::confidenceThreshold) {
        return {ClassifiedOutcome::needsReview, ScanFailureReason::confidenceBelowThreshold};
    }
    return {ClassifiedOutcome::needsReview, std::nullopt};
}

ScanClassificationVerdict classificationWithoutCandidates(const CardRecognitionResult& result,
                                                          const CatalogCounts& catalogCounts)
{
    // With no cards to search, or the online lookup unavailable, finding nothing proves nothing,
    // so the scan waits instead of being declared a non-match.
    if (catalogCounts.cards == 0 || result.onlineLookupUnavailable) {
        return {ClassifiedOutcome::pendingEnrichment, std::nullopt};
    }
    return {ClassifiedOutcome::noMatch, ScanFailureReason::noCatalogCandidates};
}

// The outcome is the same on all three paths; the order picks the reason. Missing text wins over a
// weak-OCR warning, and the metadata is blamed only when neither applies.
ScanClassificationVerdict classificationWithoutIdentity(const CardRecognitionResult& result)
{
    if (classificationReadNoText(result.ocr)) {
        return {ClassifiedOutcome::noTextRead, ScanFailureReason::ocrNoText};
    }
    if (std::ranges::find(result.warnings, RecognitionWarning::weakOCR) != result.warnings.end()) {
        return {ClassifiedOutcome::noTextRead, ScanFailureReason::ocrWeak};
    }
    return {ClassifiedOutcome::noTextRead, ScanFailureReason::metadataNoName};
}

} // namespace

ScanClassificationVerdict ScanClassification::classify(const CardRecognitionResult& result,
                                                       const CatalogCounts& catalogCounts)
{
    // This comes first, so candidates found without a title or number never lead to a match.
    if (!classificationHasIdentity(result.scannedMetadata)) {
        return classificationWithoutIdentity(result);
    }
    if (result.candidates.empty()) {
        return classificationWithoutCandidates(result, catalogCounts);
    }
    return classificationByCategory(result);
}

} // namespace tessavane
