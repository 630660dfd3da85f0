#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct heif_context;
struct heif_image_handle;

namespace tessavane {

// The primary picture of a HEIF/HEIC container over libheif; the codec's only door to it. The bytes given to
// `open` must outlive the object (libheif reads them in place).
class HeifPrimaryImage {
public:
    // Container brands libheif can read (HEIC, AVIF and their kin).
    static bool isSupportedFileType(std::span<const std::uint8_t> bytes);
    // Parses the boxes only; no picture data is decoded. None when the container is unreadable.
    static std::optional<HeifPrimaryImage> open(std::span<const std::uint8_t> bytes);

    // With the container's rotation and mirroring applied, as `decodeRGBA` delivers it.
    int width() const;
    int height() const;
    bool hasAlpha() const;
    struct RGBA {
        int width = 0;
        int height = 0;
        // 8-bit R, G, B, A with straight alpha (255 when there is none), rows without padding.
        std::vector<std::uint8_t> pixels;
    };
    // The full-size picture; none on failure.
    std::optional<RGBA> decodeRGBA() const;
    // What `decodeRGBA` holds at its peak, from the coded size and depths.
    std::int64_t decodeWorkingBytes() const;

private:
    HeifPrimaryImage() = default;
    // 8-bit YCbCr without alpha: converted here, faster than libheif does it.
    bool convertsItself() const;
    std::optional<RGBA> decodeWithLibheifConversion() const;

    std::shared_ptr<heif_context> m_context;
    std::shared_ptr<heif_image_handle> m_handle;
};

} // namespace tessavane
