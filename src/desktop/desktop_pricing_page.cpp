/*
 * Registers the factory of the pricing page, which wires the page's feedback and card navigation
 * to the workspace when the page is built. The dependencies are copied into the factory, so it can
 * run more than once and after this function has returned.
 */
#include "desktop/desktop_pricing_page.h"

#include "desktop/desktop_destination_page_registry.h"
#include "desktop/desktop_workspace.h"
#include "features/pricing/pricing_page_view.h"

#include <QPointer>

namespace tessavane {

void registerDesktopPricingPage(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                std::optional<PricingPageDependencies> dependencies)
{
    pages.registerPage(DesktopDestination::pricing,
                       [workspace = QPointer<DesktopWorkspace>(&workspace), dependencies](QWidget* parent) -> QWidget* {
                           // Without a workspace there is no feedback center to hand over, so no
                           // page is made.
                           if (!workspace) {
                               return nullptr;
                           }
                           PricingPageView::Environment environment;
                           environment.feedback = &workspace->actionFeedback();
                           // The page keeps these callbacks, so they hold the guarded pointer
                           // themselves: the check above covers the time of building, this one the
                           // time of the click.
                           environment.navigation.openOwned = [workspace](const CollectionItemID& item) {
                               if (workspace) {
                                   workspace->openOwned(item, CardDetailOrigin::pricing);
                               }
                           };
                           environment.navigation.openCard = [workspace](const CardID& card) {
                               if (workspace) {
                                   workspace->setShowCardDetail(card);
                               }
                           };
                           return new PricingPageView(PricingPageTab::priced, dependencies, std::move(environment),
                                                      parent);
                       });
}

} // namespace tessavane
