/*
 * Turns the bytes of a photo into the payload of a scan: image processing, text recognition,
 * parsing, then resolving an energy footer against the catalogue. The catalogue only helps here:
 * each of its three lookups sits in a helper that swallows exceptions and falls back to an empty
 * list or the metadata as parsed. Failures of the image, the text recognition or the parser do
 * reach the caller. Cancellation is checked on entry, after image processing and after text
 * recognition.
 */
#include "data/repositories/recognition_catalog_repository.h"
#include "domain/models/recognition/scan_pipeline_error.h"
#include "domain/services/images/codec/platform_image_codec.h"
#include "foundation/text/text_folding.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "recognition/engine/metadata_card_recognition_service.h"
#include "recognition/ocr/card_metadata_parser.h"
#include "recognition/ocr/vision_ocr_service.h"

#include <set>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using ExtractionClock = std::chrono::steady_clock;

// The catalog's printed set codes, or none when they cannot be read: text recognition then reads without them.
std::set<std::string> extractionSetCodeVocabulary(RecognitionCatalogRepository& catalog)
{
    try {
        const auto codes = catalog.catalogSetCodeIndex().printedAbbreviations();
        return {codes.begin(), codes.end()};
    } catch (...) {
        return {};
    }
}

std::vector<std::string> extractionRegulationCodes(RecognitionCatalogRepository& catalog)
{
    // The list is local to the try block, so a failure part-way gives no codes rather than a
    // half-converted list.
    try {
        auto codes = catalog.regulationMarkCodes();
        for (auto& code : codes) {
            code = Text::uppercased(code);
        }
        return codes;
    } catch (...) {
        return {};
    }
}

ExtractedCardMetadata extractionResolvedFooter(RecognitionCatalogRepository& catalog, ExtractedCardMetadata metadata)
{
    if (!metadata.energyFooter) {
        return metadata;
    }
    try {
        // Passed without a move, because the catch block still has to return this object.
        return catalog.resolveEnergyFooter(metadata);
    } catch (...) {
        return metadata;
    }
}

// One text recognition with the footer diagnostics of this very call; a recogniser without footer passes gives
// none.
VisionOCRRecognition extractionReadText(OCRService& ocr, const std::set<std::string>& vocabulary,
                                        std::span<const std::uint8_t> ocrData, const CancellationToken& cancellation)
{
    auto* vision = dynamic_cast<VisionOCRService*>(&ocr);
    if (!vision) {
        return {ocr.recognize(ocrData, cancellation), {}};
    }
    // The vocabulary is state of the service, not an argument of the call, so it has to be set
    // before recognition starts. Calls sharing one service therefore share this setting.
    vision->setFooterSetCodeVocabulary({vocabulary.begin(), vocabulary.end()});
    auto recognition = vision->recognizeWithFooterDiagnostics(ocrData, cancellation);
    // This call's diagnostics travel with the payload; the copy the service keeps would only hold memory.
    vision->clearFooterDiagnostics();
    return recognition;
}

} // namespace

ExtractedScanPayload MetadataCardRecognitionService::extractMetadata(std::span<const std::uint8_t> imageData,
                                                                     const CancellationToken& cancellation)
{
    cancellation.throwIfCancelled();
    m_log.info("[Scan] START");
    // Empty or unreadable data is turned away before any processing is paid for, and before the
    // total clock starts.
    if (imageData.empty() || !PlatformImageCodec::pixelSize(imageData)) {
        m_log.error("[Scan] FAILED stage=image-acquired error=invalid_image bytes=" + std::to_string(imageData.size()));
        throw ScanPipelineError::imageInvalid();
    }
    const auto totalStart = ExtractionClock::now();
    auto processed = m_processor.process({imageData.begin(), imageData.end()}, CardImageProcessingProfile::recognition);
    cancellation.throwIfCancelled();

    // The clock starts before the vocabulary is fetched, so ocrMS includes that catalogue lookup.
    const auto ocrStart = ExtractionClock::now();
    const auto vocabulary = extractionSetCodeVocabulary(*m_catalog);
    auto recognition = extractionReadText(*m_ocr, vocabulary, processed.image.ocrData, cancellation);
    cancellation.throwIfCancelled();
    const auto ocrMS = millisecondsSince(ocrStart);

    // Fetched between the two timed stretches: this lookup counts towards totalMS but towards
    // neither ocrMS nor parseMS.
    auto regulationCodes = extractionRegulationCodes(*m_catalog);
    const auto parseStart = ExtractionClock::now();
    // The parser gets the same vocabulary as the text recognition, so both work from one snapshot
    // of the set codes.
    const CardMetadataParser parser(AppLogger(AppLogCategory::recognition), std::move(regulationCodes),
                                    CardOCRRegionLayout::standardPokemon(), vocabulary);
    auto parsed = parser.parse(recognition.result);
    const auto parseMS = millisecondsSince(parseStart);

    auto metadata = extractionResolvedFooter(*m_catalog, std::move(parsed));
    // Built from the metadata after the footer is resolved, and before that metadata is moved into
    // the payload.
    auto scanned = ScannedCardMetadata::fromExtracted(metadata, "en");

    // Starts from the timings that image processing recorded and adds those of the later steps; no
    // type symbol step runs here, so its time is zero.
    auto metrics = processed.metrics;
    metrics.ocrMS = ocrMS;
    metrics.parseMS = parseMS;
    metrics.typeSymbolMS = 0;
    metrics.footerOCRMS = recognition.footerDiagnostics.ocrMS;
    metrics.totalMS = millisecondsSince(totalStart);
    // The large buffers are moved, not copied, so processed and recognition must not be read after
    // this point.
    return ExtractedScanPayload{
        .images = std::move(processed.image),
        .metadata = std::move(metadata),
        .scanned = std::move(scanned),
        .ocr = std::move(recognition.result),
        .quality = std::move(processed.quality),
        .metrics = metrics,
        .footerOCRDebugJPEG = std::move(recognition.footerDiagnostics.debugJPEG),
        .footerAcquisitionLog = std::move(recognition.footerDiagnostics.acquisitionLog),
    };
}

} // namespace tessavane
