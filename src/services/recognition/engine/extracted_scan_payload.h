#pragma once

#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/image_quality_report.h"
#include "models/recognition/ocr_observation.h"
#include "models/recognition/recognition_stage_metrics.h"
#include "models/recognition/recognized_card_image.h"
#include "models/recognition/scanned_card_metadata.h"
#include "services/images/codec/image_bitmap.h"
#include "services/recognition/ocr/footer_contact_sheet.h"
#include "services/recognition/visual/image_similarity_provider.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// What the extraction stage hands to the enrichment stage: the images, what was read and parsed, the quality report,
// the extraction timings and the diagnostics of this extraction's own footer passes.
struct ExtractedScanPayload {
    RecognizedCardImage images;
    ExtractedCardMetadata metadata;
    ScannedCardMetadata scanned;
    OCRCardResult ocr;
    ImageQualityReport quality;
    RecognitionStageMetrics metrics;
    // Drawn into the result's footer debug JPEG by the one-call recognition; the enrichment stage never needs it.
    FooterContactSheet footerContactSheet;
    std::string footerAcquisitionLog;
    // The normalized image decoded and its print, when reading already made them for the card the way up it is
    // handed over: the enrichment compares with them instead of making them again.
    SharedImageBitmap normalizedPicture;
    std::optional<ImageFeatureVector> normalizedPrint;
};

} // namespace tessavane
