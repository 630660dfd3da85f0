#pragma once

#include "features/catalog_browser/catalog_browser_view.h"
#include "ui/navigation/navigation_client.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace tessavane {

class CardRepository;
class CatalogBrowserRepository;
class CatalogSetEditingService;
class NavigationPageRegistry;
class TessavaneFilePanels;
class UserActionFeedbackCenter;
class UserDefaults;

// What the catalog browser's pages are built with.
struct CatalogBrowserPageServices {
    // Null before the application's services are ready: the pages then show only their titles.
    std::shared_ptr<CatalogBrowserRepository> repository;
    UserActionFeedbackCenter* feedback = nullptr;
    UserDefaults* defaults = nullptr;
    NavigationClient navigation;
    // The route types of the set and card pages.
    std::string setRouteType;
    std::string cardRouteType;
    // The set logo import's panel; the desktop's file dialogs when null.
    std::shared_ptr<TessavaneFilePanels> panels;
    // The set actions and the set editor; neither is offered when null.
    std::shared_ptr<CatalogSetEditingService> setEditing;
    std::shared_ptr<CardRepository> setEditorCards;
};

// The environment of a browser page over `services`: no view model without a repository, no editor without set
// editing.
CatalogBrowserView::Environment catalogBrowserEnvironment(const CatalogBrowserPageServices& services);

// Registers the series page's route and gives the page of the catalog's sets, which opens on the set list.
std::function<QWidget*(QWidget* parent)> registerCatalogBrowserPages(NavigationPageRegistry& routes,
                                                                     CatalogBrowserPageServices services);

} // namespace tessavane
