/*
 * Drops the recogniser's footer diagnostics on request and starts loading artwork for a scan's
 * leading candidate. Both release paths go through one helper on the shared OCR service: the
 * memory-pressure path reports what went, the scratch path discards the count. The prefetch path
 * classifies the head of a ranked list and hands over an artwork description only when the match
 * is good enough.
 */
#include "models/catalog/catalog_artwork_paths.h"
#include "models/recognition/recognition_match_category.h"
#include "services/images/catalog_scan_artwork_prefetcher.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/ocr/card_ocr_service.h"

#include <algorithm>
#include <string>

namespace tessavane {
namespace {

// Lets go of the footer diagnostics a Vision recogniser keeps of its last footer passes; 1 when a non-empty contact
// sheet went with them. Image processing holds no buffers between calls, so it has nothing to give back.
std::int64_t reliefClearFooterDiagnostics(OCRService& ocr)
{
    // Any other OCRService implementation makes the cast yield null and counts as nothing
    // released.
    auto* vision = dynamic_cast<CardOCRService*>(&ocr);
    if (!vision) {
        return 0;
    }
    // Read before the clear below, which would otherwise decide the answer.
    const bool held = !vision->lastFooterContactSheet().empty();
    vision->clearFooterDiagnostics();
    return held ? 1 : 0;
}

} // namespace

// The large image's path is the main one and the small image's path its sibling, while the remote
// URL is the small image's.
ScanArtworkCandidate scanArtworkCandidate(const CardRecognitionCandidate& candidate)
{
    return ScanArtworkCandidate{
        .cardID = candidate.cardID,
        .displayArtwork =
            CardArtworkRef{
                .catalogRemoteURL = candidate.smallImageURL,
                .catalogRelativePath = CatalogArtworkPaths::relativePath(candidate.cardID, ImageKind::cardLarge),
                .siblingCatalogRelativePath = CatalogArtworkPaths::relativePath(candidate.cardID, ImageKind::cardSmall),
                .userRelativePath = std::nullopt,
                .missingPlaceholder = MissingCatalogArtworkPlaceholder::resolved(
                    candidate.catalogSupertype, candidate.cardName, {}, candidate.primaryTypeCode),
            },
    };
}

MemoryPressureCleanupReport MetadataCardRecognitionService::handleMemoryPressure(const MemoryPressureEvent& event)
{
    const auto released = reliefClearFooterDiagnostics(*m_ocr);
    // The level alters only this wording; the same diagnostics are dropped at either level.
    const std::string detail = event.level == MemoryPressureLevel::critical
                                   ? "ci-context-replaced footer-debug-cleared="
                                   : "ci-caches-cleared footer-debug-cleared=";
    return MemoryPressureCleanupReport{.participantID = participantID,
                                       .itemsReleased = released,
                                       .estimatedBytesReleased = 0,
                                       .detail = detail + std::to_string(released)};
}

void MetadataCardRecognitionService::releaseScannerScratch()
{
    reliefClearFooterDiagnostics(*m_ocr);
}

void MetadataCardRecognitionService::prefetchStableTopCandidate(
    const std::vector<CardRecognitionCandidate>& ranked) const
{
    if (ranked.empty() || !m_artworkPrefetcher) {
        return;
    }
    const auto& top = ranked.front();
    // Expects the best candidate first. Confidences of 0.90 and 0.75 give a margin of 0.15; a lone
    // candidate has no rival and gets the full 1.0.
    const double margin = ranked.size() > 1 ? top.confidence - ranked[1].confidence : 1.0;
    // Only a collector number mismatch counts as a contradiction here; other reasons reach the
    // classifier solely through the confidence.
    const bool contradictions =
        std::ranges::find(top.reasons, RecognitionReason::collectorMismatch) != top.reasons.end();
    const auto category = classifyRecognitionMatch(top.confidence, margin, contradictions);
    if (category == RecognitionMatchCategory::strong || category == RecognitionMatchCategory::likely) {
        m_artworkPrefetcher->prefetchTopCandidate(scanArtworkCandidate(top));
    }
}

} // namespace tessavane
