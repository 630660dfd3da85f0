/*
 * Turns catalog destinations into their screens: a factory picks the widget by the page's kind and
 * passes on the identifier, modes and services. The browser-based pages get an environment whose
 * links are sent back through the navigation client as new destinations.
 */
#include "features/catalog/set_list_pages.h"

#include "features/catalog/series_detail_view.h"
#include "features/catalog/set_list_view.h"
#include "features/intelligence/missing_cards_view.h"
#include "features/intelligence/set_checklist_view.h"
#include "ui/platform/file_dialog_panels.h"

namespace tessavane {
namespace {

// Browser links go out as catalog destinations, which the set, series and card pages of the owner answer.
CatalogBrowserView::Environment setListPagesBrowserEnvironment(const CatalogBrowserPageServices& services,
                                                               const CatalogNavigationContext& context)
{
    CatalogBrowserView::Environment environment = catalogBrowserEnvironment(services);
    // The client is captured by copy because this callback is kept after the context reference has
    // ended. A route that matches no catalog destination is ignored.
    environment.navigation.open = [client = context.client](const NavigationRoute& route) {
        if (const auto destination = CatalogBrowserDestination::from(route)) {
            client.open(*destination);
        }
    };
    environment.navigation.openMore = {};
    // Only the route type is read, so the identifier put in here does not matter.
    environment.setRouteType = CatalogBrowserDestination::set(SetID()).route().type;
    environment.cardRouteType = CatalogBrowserDestination::card(CardID()).route().type;
    return environment;
}

} // namespace

CatalogNavigationOwner::PageFactory setListCatalogPages(SetListPageServices services)
{
    // The default panels are filled in before the services are moved into shared, const storage,
    // so all pages from this factory use the same ones.
    if (!services.browser.panels) {
        services.browser.panels = std::make_shared<FileDialogPanels>();
    }
    auto shared = std::make_shared<const SetListPageServices>(std::move(services));
    return [shared](const CatalogDestinationPage& page, const NavigationRoute&, const CatalogNavigationContext& context,
                    QWidget* parent) -> QWidget* {
        using Kind = CatalogDestinationPage::Kind;
        switch (page.kind) {
        case Kind::seriesBrowser:
            return new SeriesDetailView(setListPagesBrowserEnvironment(shared->browser, context),
                                        SeriesID(page.identifier), parent);
        case Kind::setList:
            return new SetListView(setListPagesBrowserEnvironment(shared->browser, context), parent);
        case Kind::missingCards:
            return new MissingCardsView(SetID(page.identifier), shared->intelligence, context, parent,
                                        page.missingCardsMode);
        case Kind::setChecklist:
            return new SetChecklistView(SetID(page.identifier), page.checklistMode, shared->intelligence, context,
                                        parent);
        // Null tells the caller that this factory has no page for the kind.
        default:
            return nullptr;
        }
    };
}

} // namespace tessavane
