#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/recognition/card_recognition_result.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/image_quality_report.h"
#include "models/recognition/ocr_observation.h"
#include "models/recognition/recognized_card_image.h"
#include "models/recognition/scanned_card_metadata.h"
#include "services/recognition/engine/extracted_scan_payload.h"

#include <cstdint>
#include <span>

namespace tessavane {

// Turns one photo of a card into a recognition result. Calls may overlap; each works on its own arguments.
class CardRecognitionService {
public:
    virtual ~CardRecognitionService() = default;

    // Both stages in one call. Throws ScanPipelineError::imageInvalid for data that is no picture,
    // CancellationError when `cancellation` fires at one of its checks, or the failing stage's error.
    virtual CardRecognitionResult recognize(std::span<const std::uint8_t> imageData,
                                            const CancellationToken& cancellation = {}) = 0;
};

// A recognition service whose two stages can be run apart, each under its caller's own time limit.
class ScanMetadataExtracting : public CardRecognitionService {
public:
    // Normalises, reads and parses the photo.
    virtual ExtractedScanPayload extractMetadata(std::span<const std::uint8_t> imageData,
                                                 const CancellationToken& cancellation = {}) = 0;
    // Matches what was read against the catalog. The result's metrics hold the enrichment timings only.
    virtual CardRecognitionResult enrichDraft(const RecognizedCardImage& images, const ExtractedCardMetadata& extracted,
                                              const ScannedCardMetadata& scanned, const OCRCardResult& ocr,
                                              const ImageQualityReport& quality,
                                              const CancellationToken& cancellation = {}) = 0;
    // The same for a payload this service extracted, reusing what its extraction already made of the picture.
    virtual CardRecognitionResult enrichExtracted(const ExtractedScanPayload& payload,
                                                  const CancellationToken& cancellation = {})
    {
        return enrichDraft(payload.images, payload.metadata, payload.scanned, payload.ocr, payload.quality,
                           cancellation);
    }
};

// Gives back the scratch memory a scanner session leaves behind.
class ScannerScratchReleasing {
public:
    virtual ~ScannerScratchReleasing() = default;
    virtual void releaseScannerScratch() = 0;
};

} // namespace tessavane
