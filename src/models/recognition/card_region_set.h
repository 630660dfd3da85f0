#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tessavane {

// JPEG crops of the six fixed regions of one card image, cut the same way from scans and from catalog artwork so
// that the two compare region by region. A region is absent when it could not be cut or the layout has none.
struct CardRegionSet {
    using Crop = std::optional<std::vector<std::uint8_t>>;

    Crop header;
    Crop artwork;
    Crop body;
    Crop footer;
    // The lower-right corner around the set symbol.
    Crop symbol;
    // Just below the artwork at the left edge; trainer and energy layouts have none.
    Crop edition;

    // Every region in declaration order, by content.
    std::size_t hashValue() const;

    friend bool operator==(const CardRegionSet&, const CardRegionSet&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::CardRegionSet> {
    std::size_t operator()(const tessavane::CardRegionSet& value) const noexcept { return value.hashValue(); }
};
