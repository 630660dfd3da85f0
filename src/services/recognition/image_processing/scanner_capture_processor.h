#pragma once

#include "models/scanning/frame_geometry.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The marquee the user framed when a still was captured.
struct ScannerCropRegion {
    // Normalized, origin top-left.
    FrameRect rect;
    // True when `rect` is normalized to the captured still; false when to the preview the user saw, which may show
    // the still turned by a quarter.
    bool inStillSpace = false;

    friend bool operator==(const ScannerCropRegion&, const ScannerCropRegion&) = default;
};

// A captured still cropped and encoded for storage.
struct ProcessedScannerCapture {
    std::vector<std::uint8_t> croppedImageData;
    // Pixel size of the stored JPEG.
    FrameSize pixelSize;
    // Where the crop lies, normalized to the upright still.
    FrameRect normalizedCrop;
    std::int64_t bytesBefore = 0;
    std::int64_t bytesAfter = 0;

    friend bool operator==(const ProcessedScannerCapture&, const ProcessedScannerCapture&) = default;
};

// Why a captured still could not be stored as a crop.
class ScannerCaptureError : public std::exception {
public:
    enum class Kind { unableToCrop };

    explicit ScannerCaptureError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind kind() const { return m_kind; }
    // The localized text shown to the user.
    std::string errorDescription() const;
    static const char* localizationKey(Kind kind);
    const char* what() const noexcept override;

private:
    Kind m_kind;
};

// Turns a still captured by a camera into the stored crop: upright, cut to the marquee the user saw (or the default
// card frame), at most 1575 px on its longer side, JPEG at 0.88.
namespace ScannerCaptureProcessor {

// `previewSourceSize` is the size of the preview picture the marquee was drawn on; `source` labels the caller and
// does not change the result; `safetyOutset` widens the crop by that fraction of its size on every side. Throws
// ScannerCaptureError (unableToCrop) for an undecodable still, a region of 0.02 or less in either direction or a
// crop under 32 × 32 px.
ProcessedScannerCapture process(std::span<const std::uint8_t> imageData,
                                const std::optional<ScannerCropRegion>& cropRegion,
                                std::optional<FrameSize> previewSourceSize, std::string_view source,
                                double safetyOutset);

} // namespace ScannerCaptureProcessor

} // namespace tessavane
