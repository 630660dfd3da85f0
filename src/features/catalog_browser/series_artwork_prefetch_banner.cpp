#include "features/catalog_browser/series_artwork_prefetch_banner.h"

namespace tessavane {

UnbuiltSeriesArtworkPrefetchBanner::UnbuiltSeriesArtworkPrefetchBanner(QWidget* parent)
    : SeriesArtworkPrefetchBanner(parent)
{
    setObjectName("catalogBrowser.prefetchBanner.unbuilt");
    hide();
}

QCoro::Task<void> UnbuiltSeriesArtworkPrefetchBanner::refreshPrefetch(const CatalogBrowserViewModel*)
{
    co_return;
}

} // namespace tessavane
