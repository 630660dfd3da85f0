#pragma once

#include "foundation/ids/typed_id.h"
#include "foundation/notifications/notification_center.h"
#include "services/card_details/card_details_later_services.h"
#include "services/card_details/web_search_endpoint.h"
#include "services/collection/collection_item_photo_service.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tessavane {

class CatalogProvider;
class ImageCacheServicing;
class LocalImageStore;
class SQLiteCardRepository;
class SQLiteDatabase;

// What a card details page reaches: the repository facade and the database under it for its reads and writes, the
// notification center its observers listen on, and the services of its actions.
struct CardDetailsDependencies {
    std::shared_ptr<SQLiteCardRepository> store;
    std::shared_ptr<SQLiteDatabase> database;
    // Where the page observes collection and price changes and announces its own; none of either when null.
    NotificationCenter* notifications = nullptr;
    // Root address of the web search that marketplace links fall back to.
    std::string webSearchEndpoint = WebSearchEndpoint::production();
    // Saved decks that hold the card or another print of it; until decks can be read, left empty: no decks.
    std::function<std::int64_t(const CardID&)> savedDeckCount;
    // Enrichment fetches the card's full record through it; none: enrichment fails.
    std::shared_ptr<CatalogProvider> catalogProvider;
    // Whether the card's artwork files are present; none: no download is offered.
    std::shared_ptr<ImageCacheServicing> imageCache;
    // The copy's photo file; none: photo changes fail.
    std::shared_ptr<const LocalImageStore> localImages;
    std::shared_ptr<CatalogArtworkEnsuring> catalogArtwork = std::make_shared<NoOpCatalogArtworkEnsuring>();
    std::shared_ptr<CardPriceRefreshing> pricingRefresh = std::make_shared<NoOpCardPriceRefresh>();
    // Recognises the copy's linked scan again (the scan queue, on the main thread); none: not offered.
    std::shared_ptr<ScanRecognitionRetrying> scanQueue;
    // Replaces a scan's original when the copy's photo is replaced (scan persistence); none: the scan keeps its own.
    std::shared_ptr<CollectionItemPhotoService::ScanImageReplacer> scanImages;
};

} // namespace tessavane
