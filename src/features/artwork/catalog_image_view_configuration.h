#pragma once

#include "models/catalog/card_artwork_ref.h"
#include "models/catalog/card_image_record.h"
#include "models/catalog/catalog_request_priority.h"
#include "services/images/catalog_artwork_image_loader.h"
#include "ui/components/card_artwork_view.h"

#include <Qt>

#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// Everything a card image view is made with.
struct CatalogImageViewConfiguration {
    std::optional<std::string> remoteURL;
    std::string relativePath;
    SharedImageBytes localData;
    // Width ÷ height of the frame in fill mode.
    double aspectRatio = 5.0 / 7.0;
    ImageKind kind = ImageKind::cardSmall;
    // Placeholders carry a caption and a larger symbol.
    bool showsUnavailableCaption = false;
    CatalogImageScale scale = CatalogImageScale::fill;
    bool allowsRemoteFetch = true;
    // Any change forces a new load.
    std::string reloadToken;
    // The user's own photo.
    std::optional<std::string> fallbackRelativePath;
    SharedImageBytes fallbackLocalData;
    std::optional<std::string> siblingRelativePath;
    CardArtworkFallbackPolicy fallbackPolicy = CardArtworkFallbackPolicy::catalogOnly;
    MissingCatalogArtworkPlaceholder missingPlaceholder = MissingCatalogArtworkPlaceholder::generic();
    // Overrides the kind's decode size.
    std::optional<double> previewMaxPixel;
    // Told on the UI thread when the catalog artwork itself (not the user's photo) is shown.
    std::function<void()> onCatalogArtworkResolved;
    std::optional<std::string> debugScreen;
    CatalogRequestPriority requestPriority = CatalogRequestPriority::interactive;
    // Where the picture sits in fit mode.
    Qt::Alignment fitAlignment = Qt::AlignCenter;
};

// The decode size of a kind: 360 pixels for small cards, logos, symbols and species, 1200 for large cards, scans
// and photos.
double catalogImageDefaultMaxPixel(ImageKind kind);
// What a load depends on, as one text: path, address, other size, whether a download is possible, photo path,
// whether photo bytes are given, fallback policy and reload token, joined by "|". The request's own bytes, the kind
// and the decode size are not part of it.
std::string catalogImageLoadIdentity(const CatalogImageViewConfiguration& configuration);
CatalogArtworkImageLoadRequest makeCatalogImageLoadRequest(const CatalogImageViewConfiguration& configuration);
// The configuration of a card grid's picture view.
CatalogImageViewConfiguration catalogImageConfiguration(const CardArtworkViewRequest& request);

} // namespace tessavane
