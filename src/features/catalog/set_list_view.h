#pragma once

#include "features/catalog_browser/catalog_browser_view.h"

namespace tessavane {

// The list of all sets: the catalog browser over the whole catalog, opening on its set list. Identifier:
// "catalog.root".
class SetListView : public CatalogBrowserView {
    Q_OBJECT

public:
    explicit SetListView(Environment environment, QWidget* parent = nullptr);
};

} // namespace tessavane
