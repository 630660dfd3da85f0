#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The feature prints of one catalog picture: a perceptual hash and opaque prints of the whole card and of four
// regions.
struct StoredImageFeature {
    using Bytes = std::vector<std::uint8_t>;

    std::string id;
    std::optional<CardID> cardID;
    std::optional<ImageID> imageID;
    std::string algorithm;
    std::int64_t version = 1;
    std::string sourceChecksum;
    std::optional<std::string> perceptualHash;
    std::optional<Bytes> wholeFeature;
    std::optional<Bytes> artworkFeature;
    std::optional<Bytes> headerFeature;
    std::optional<Bytes> footerFeature;
    std::optional<Bytes> symbolFeature;
    Timestamp lastGeneratedAt;

    friend bool operator==(const StoredImageFeature&, const StoredImageFeature&) = default;
};

} // namespace tessavane
