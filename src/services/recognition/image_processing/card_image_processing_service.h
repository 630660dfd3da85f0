#pragma once

#include "foundation/logging/app_logger.h"
#include "models/recognition/image_quality_report.h"
#include "models/recognition/recognition_stage_metrics.h"
#include "models/recognition/recognized_card_image.h"
#include "services/images/codec/image_bitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessavane {

class TextRecognizer;

// Which sizes a photo is straightened to.
enum class CardImageProcessingProfile {
    // Corrected 1125 × 1575 for text recognition, normalized 750 × 1050 for visual matching.
    recognition,
    // Both 1500 × 2100.
    conditionAnalysis,
};

// One processed photo.
struct ProcessedCardImage {
    RecognizedCardImage image;
    ImageQualityReport quality;
    RecognitionStageMetrics metrics;
};

// Turns a photo of a card into the straightened images recognition reads, with a report of how usable the photo is:
// decodes it upright, finds the card's outline (unless the photo already is a card crop), corrects the perspective
// into a fixed-size image, measures its quality and re-encodes the photo for storage. Every buffer of a photo is
// freed when its call returns, so calls share no state and may run at the same time.
class CardImageProcessingService {
public:
    using Bytes = std::vector<std::uint8_t>;

    // With `frameText`, a photo in which no outline is credible is read whole, and the card located from its name
    // and footer lines before the centred fallback is taken.
    explicit CardImageProcessingService(std::shared_ptr<TextRecognizer> frameText = nullptr);

    // Throws AppError::unrecognizedCard when the bytes do not decode or an image cannot be produced. With
    // `photoIsCard` (a crop the user made to the card's edges) no outline is looked for: the whole photo is the card
    // and counts as its outline.
    ProcessedCardImage process(const Bytes& imageData, CardImageProcessingProfile profile,
                               bool photoIsCard = false) const;

    // The quality report of an image (null: no readable pixels) with the coverage of the outline used.
    static ImageQualityReport analyzeQuality(const ImageBitmap* image, double coverage);

private:
    AppLogger m_log;
    std::shared_ptr<TextRecognizer> m_frameText;
};

} // namespace tessavane
