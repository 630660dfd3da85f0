#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/card_image_record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavane {

// One card picture stored in the image store, as the artwork registry lists it.
struct RegisteredArtworkRecord {
    ImageID imageID;
    CardID cardID;
    ImageKind kind = ImageKind::cardSmall;
    std::string localRelativePath;
    std::optional<std::string> checksumSHA256;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;

    friend bool operator==(const RegisteredArtworkRecord&, const RegisteredArtworkRecord&) = default;
};

} // namespace tessavane
