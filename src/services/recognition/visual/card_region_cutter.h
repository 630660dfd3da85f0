#pragma once

#include "models/recognition/card_region_set.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// Cuts the layout regions of a card picture with the layout of the card's series, set and supertype, the same way
// for catalog artwork and scans so that their regions compare.
using CardRegionCutter =
    std::function<CardRegionSet(const std::vector<std::uint8_t>& image, const std::string& seriesName,
                                const std::string& setName, const std::optional<std::string>& supertype)>;

// The cutter of the card layouts: the profile resolved from series, set and supertype, then its regions.
CardRegionCutter cardLayoutRegionCutter();

} // namespace tessavane
