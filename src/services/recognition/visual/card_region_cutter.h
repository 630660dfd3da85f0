#pragma once

#include "models/recognition/card_region_set.h"
#include "services/images/codec/image_bitmap.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Cuts the compared layout regions of a decoded card picture with the layout of the card's series, set and supertype,
// the same way for catalog artwork and scans so that their regions compare.
using CardRegionCutter =
    std::function<CardRegionSet(const ImageBitmap& image, const std::string& seriesName, const std::string& setName,
                                const std::optional<std::string>& supertype)>;

// The cutter of the card layouts: the profile resolved from series, set and supertype, then its compared regions.
CardRegionCutter cardLayoutRegionCutter();

} // namespace tessavane
