#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace tessavane {

// A region of a frame in fractions of its width and height, from the top-left corner, y growing downwards.
struct NormalizedCropRegion {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // Wider and higher than 0.01 and inside the frame within 0.001; a region holding NaN is never usable.
    bool isUsable() const;

    friend bool operator==(const NormalizedCropRegion&, const NormalizedCropRegion&) = default;
};

// How the phone's preview frames and the card marquee relate, shared by both ends of the link.
struct RemoteScannerGeometry {
    std::uint64_t revision = 1;
    // Below 2: not known yet.
    std::int64_t previewPixelWidth = 0;
    std::int64_t previewPixelHeight = 0;
    NormalizedCropRegion marquee;
    // 0 or less: not known.
    double zoomFactor = 1;
    bool mirrored = false;

    // Revision 1, the size rounded half away from zero, not mirrored.
    static RemoteScannerGeometry initial(double previewWidth, double previewHeight, double zoomFactor,
                                         NormalizedCropRegion marquee);

    friend bool operator==(const RemoteScannerGeometry&, const RemoteScannerGeometry&) = default;
};

// Every key is written and every key is required; unknown keys are ignored. Throws JSONCoding::DecodingError.
nlohmann::json encodeNormalizedCropRegion(const NormalizedCropRegion& region);
NormalizedCropRegion decodeNormalizedCropRegion(const nlohmann::json& json);
nlohmann::json encodeRemoteScannerGeometry(const RemoteScannerGeometry& geometry);
RemoteScannerGeometry decodeRemoteScannerGeometry(const nlohmann::json& json);

} // namespace tessavane
