/*
 * Fixes the catalog browser to the whole catalog and starts it on sets.
 */
#include "features/catalog/set_list_view.h"

namespace tessavane {

SetListView::SetListView(Environment environment, QWidget* parent)
    : CatalogBrowserView(std::move(environment), CatalogBrowserScope::catalog(), CatalogBrowseKind::sets, parent)
{
}

} // namespace tessavane
