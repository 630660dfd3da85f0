#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"
#include "models/catalog/catalog_request_priority.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// What a stored picture is; stored as the case name.
enum class ImageKind {
    cardSmall,
    cardLarge,
    setLogo,
    setSymbol,
    seriesLogo,
    scanOriginal,
    scanNormalized,
    scanRecognition,
    species,
    collectionPhoto,
};

std::string_view toString(ImageKind kind);
// Case-sensitive; unknown text gives no kind.
std::optional<ImageKind> imageKindFromString(std::string_view text);

// One stored or known picture of a card, set, series or scan.
struct CardImageRecord {
    ImageID id;
    std::optional<CardID> cardID;
    std::optional<SetID> setID;
    ImageKind kind = ImageKind::cardSmall;
    std::optional<std::string> provider;
    std::optional<std::string> remoteURL;
    // Relative to the storage root; absent until downloaded.
    std::optional<std::string> localRelativePath;
    // Lower-case hexadecimal SHA-256 of the stored file.
    std::optional<std::string> checksumSHA256;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<std::string> mimeType;
    std::optional<std::string> perceptualHash;
    Timestamp createdAt;
    Timestamp updatedAt;

    friend bool operator==(const CardImageRecord&, const CardImageRecord&) = default;
};

// One picture to download and store under a path relative to the storage root.
struct ImageRequest {
    std::string remoteURL;
    std::string suggestedPath;
    std::optional<CardID> cardID;
    std::optional<SetID> setID;
    ImageKind kind = ImageKind::cardSmall;
    CatalogRequestPriority priority = CatalogRequestPriority::background;

    friend bool operator==(const ImageRequest&, const ImageRequest&) = default;
};

} // namespace tessavane
