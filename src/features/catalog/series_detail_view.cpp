/*
 * Fixes the catalog browser's scope to one series and adds no behaviour of its own.
 */
#include "features/catalog/series_detail_view.h"

namespace tessavane {

SeriesDetailView::SeriesDetailView(Environment environment, const SeriesID& seriesID, QWidget* parent)
    : CatalogBrowserView(std::move(environment), CatalogBrowserScope::series(seriesID), std::nullopt, parent)
{
}

} // namespace tessavane
