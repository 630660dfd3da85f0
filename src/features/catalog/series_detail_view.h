#pragma once

#include "features/catalog_browser/catalog_browser_view.h"

namespace tessavane {

// The page of one series: the catalog browser scoped to it, listing its sets. Identifier: "seriesDetails.root".
class SeriesDetailView : public CatalogBrowserView {
    Q_OBJECT

public:
    SeriesDetailView(Environment environment, const SeriesID& seriesID, QWidget* parent = nullptr);
};

} // namespace tessavane
