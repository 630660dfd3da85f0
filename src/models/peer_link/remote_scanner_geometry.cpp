/*
 * Judges whether a crop region can be used, builds the first geometry and turns both structs into
 * JSON and back. Encoder and decoder of a struct share their key strings, so a key renamed on one
 * side alone makes the decoder throw. Decoding checks that keys are present and of the right type,
 * not that a region lies inside the frame; that answer comes from isUsable().
 */
#include "models/peer_link/remote_scanner_geometry.h"

#include "foundation/json/json_fields.h"
#include "models/peer_link/peer_link_json.h"

#include <cmath>

namespace tessavane {

bool NormalizedCropRegion::isUsable() const
{
    // Comparisons with NaN are false, so a NaN field fails one of them.
    return width > 0.01 && height > 0.01 && x >= -0.001 && y >= -0.001 && x + width <= 1.001 && y + height <= 1.001;
}

RemoteScannerGeometry RemoteScannerGeometry::initial(double previewWidth, double previewHeight, double zoomFactor,
                                                     NormalizedCropRegion marquee)
{
    RemoteScannerGeometry geometry;
    geometry.revision = 1;
    // The frame size arrives as fractional pixels but is stored as whole ones: 1279.5 becomes
    // 1280.
    geometry.previewPixelWidth = PeerLinkJSON::roundedPixels(previewWidth);
    geometry.previewPixelHeight = PeerLinkJSON::roundedPixels(previewHeight);
    geometry.marquee = marquee;
    geometry.zoomFactor = zoomFactor;
    geometry.mirrored = false;
    return geometry;
}

nlohmann::json encodeNormalizedCropRegion(const NormalizedCropRegion& region)
{
    return {{"x", region.x}, {"y", region.y}, {"width", region.width}, {"height", region.height}};
}

NormalizedCropRegion decodeNormalizedCropRegion(const nlohmann::json& json)
{
    // The values fill the struct by position, so their order must stay that of its fields: x, y,
    // width, height. Braces evaluate from left to right, so when several keys are missing the
    // first in this order is the one reported.
    return {JSONFields::requiredNumber(json, "x"), JSONFields::requiredNumber(json, "y"),
            JSONFields::requiredNumber(json, "width"), JSONFields::requiredNumber(json, "height")};
}

nlohmann::json encodeRemoteScannerGeometry(const RemoteScannerGeometry& geometry)
{
    return {{"revision", geometry.revision},
            {"previewPixelWidth", geometry.previewPixelWidth},
            {"previewPixelHeight", geometry.previewPixelHeight},
            {"marquee", encodeNormalizedCropRegion(geometry.marquee)},
            {"zoomFactor", geometry.zoomFactor},
            {"mirrored", geometry.mirrored}};
}

RemoteScannerGeometry decodeRemoteScannerGeometry(const nlohmann::json& json)
{
    RemoteScannerGeometry geometry;
    // The revision is an unsigned 64-bit field and has its own reader; the pixel sizes are signed
    // and go through the plain integer one.
    geometry.revision = PeerLinkJSON::requiredUnsigned(json, "revision");
    geometry.previewPixelWidth = JSONFields::requiredInteger(json, "previewPixelWidth");
    geometry.previewPixelHeight = JSONFields::requiredInteger(json, "previewPixelHeight");
    geometry.marquee = decodeNormalizedCropRegion(JSONFields::required(json, "marquee"));
    geometry.zoomFactor = JSONFields::requiredNumber(json, "zoomFactor");
    geometry.mirrored = JSONFields::requiredBoolean(json, "mirrored");
    return geometry;
}

} // namespace tessavane
