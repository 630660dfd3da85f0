#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog/card_image_record.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Reads card and series identifiers back out of artwork paths and URLs. Pure: no file is touched.
namespace CatalogArtworkPath {

struct CardArtwork {
    CardID cardID;
    // cardSmall or cardLarge.
    ImageKind kind = ImageKind::cardSmall;

    friend bool operator==(const CardArtwork&, const CardArtwork&) = default;
};

// "Images/Cards/<card.…>/small.webp" or ".../large.webp", tolerating leading, trailing and doubled "/". Folders of
// user-created cards ("card.user.…") parse too; telling them apart is the caller's test.
std::optional<CardArtwork> parse(std::string_view relativePath);

// The series folder of a remote artwork URL laid out as language, series, set, file: the second path segment, when
// the first is at most four characters long or "univ". The catalog ingest's reading, which its tests cover.
std::optional<std::string> seriesID(std::optional<std::string_view> remoteURL);

} // namespace CatalogArtworkPath

} // namespace tessavane
