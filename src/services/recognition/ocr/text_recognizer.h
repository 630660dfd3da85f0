#pragma once

#include "models/recognition/card_ocr_region.h"
#include "models/recognition/ocr_observation.h"
#include "services/images/codec/image_bitmap.h"

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// How the recogniser sizes a picture before reading it.
enum class TextRecognitionSizing {
    // A picture of a whole card: scaled so its text reaches the size the recogniser reads best, whatever the camera.
    card,
    // A crop the caller has already enlarged for reading: read at the size given.
    asGiven,
};

enum class TextRecognitionLayout {
    // The recogniser finds the blocks of text itself.
    automatic,
    // The region is one block of lines: its layout analysis can take a noisy picture's lines for artwork.
    oneBlock,
    // The region is one column of blocks, found by the recogniser: its column finder can drop a blurred line's block
    // with the pictures, where a single column keeps it.
    singleColumn,
};

// What one recognition pass asks of the recogniser.
struct TextRecognitionRequest {
    // The part of the image to read, origin top-left; the whole image when absent.
    std::optional<NormalizedRect> region;
    // Lines lower than this fraction of the image's height are not returned.
    float minimumTextHeight = 0;
    // Reads with the language's dictionaries, which mends misread words but also "corrects" codes.
    bool languageCorrection = true;
    // Extra words the dictionaries accept; used only with language correction and when not empty.
    std::vector<std::string> customWords;
    TextRecognitionSizing sizing = TextRecognitionSizing::card;
    TextRecognitionLayout layout = TextRecognitionLayout::automatic;
};

// The platform's text recogniser: printed lines of an upright image.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    // One observation per printed line segment, boxes in fractions of the whole image with the origin at its
    // lower-left corner (also for a region), no source region. Safe from any thread. Throws when the recogniser
    // cannot run.
    virtual std::vector<OCRObservation> recognize(const ImageBitmap& image, const TextRecognitionRequest& request) = 0;
};

} // namespace tessavane
