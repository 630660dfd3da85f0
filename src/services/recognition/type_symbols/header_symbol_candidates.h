#pragma once

#include "models/recognition/card_ocr_region.h"
#include "models/recognition/card_type_symbol_evidence.h"
#include "services/images/codec/image_bitmap.h"

#include <vector>

namespace tessavane {

// A round mark in the header's search rectangle that may be the type symbol.
struct HeaderSymbolCandidate {
    // Bounding box in card fractions, origin top-left.
    NormalizedRect normalized;
    // Plausibility as a type symbol, 0...1.
    double quality = 0;
    // Pixel count relative to the disc inscribed in the box, at most 1.
    double circularity = 0;
    // Mean colour saturation of the mark's pixels.
    double saturation = 0;

    friend bool operator==(const HeaderSymbolCandidate&, const HeaderSymbolCandidate&) = default;
};

// Finds the marks of a header's search rectangle that differ from its border colour and keeps the round, compact,
// suitably sized ones. Pure functions.
namespace HeaderSymbolCandidates {

inline constexpr std::size_t maximumCandidates = 4;

// At most four, best first; a colourful blob over the whole cut leads when no mark is colourful.
std::vector<HeaderSymbolCandidate> find(const ImageBitmap& image, const HeaderTypeSymbolRegion& region);

// The blob found over the whole cut when no mark was colourful; it carries fixed quality, circularity and
// saturation.
bool isCentroidBlob(const HeaderSymbolCandidate& candidate);

// The first two are round marks of about one size and quality side by side: a row of symbols, not one.
bool similarSizedTypeMarks(const std::vector<HeaderSymbolCandidate>& candidates);

} // namespace HeaderSymbolCandidates

} // namespace tessavane
