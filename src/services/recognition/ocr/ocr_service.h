#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/recognition/ocr_observation.h"

#include <cstdint>
#include <span>

namespace tessavane {

// A text recogniser of card images.
class OCRService {
public:
    virtual ~OCRService() = default;

    // Reads the encoded picture of one card. Throws CancellationError when `cancellation` is already cancelled,
    // AppError::unrecognizedCard when the bytes are no picture, or the recogniser's error.
    virtual OCRCardResult recognize(std::span<const std::uint8_t> imageData, const CancellationToken& cancellation) = 0;
};

} // namespace tessavane
