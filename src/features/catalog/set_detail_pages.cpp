/*
 * Returns a factory that holds its own copy of the dependencies and builds a new SetDetailView
 * from them for each set detail page, answering every other page kind with null.
 */
#include "features/catalog/set_detail_pages.h"

#include "features/catalog/set_detail_view.h"

namespace tessavane {

CatalogNavigationOwner::PageFactory setDetailCatalogPages(std::optional<SetPageDependencies> dependencies)
{
    return [dependencies](const CatalogDestinationPage& page, const NavigationRoute&,
                          const CatalogNavigationContext& context, QWidget* parent) -> QWidget* {
        if (page.kind != CatalogDestinationPage::Kind::setDetail) {
            return nullptr;
        }
        return new SetDetailView(dependencies, SetID(page.identifier), context, parent);
    };
}

} // namespace tessavane
