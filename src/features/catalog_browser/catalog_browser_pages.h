#pragma once

#include "features/catalog_browser/catalog_browser_view.h"
#include "ui/navigation/navigation_client.h"

#include <memory>
#include <string>

class QWidget;

namespace tessavane {

class CardRepository;
class CatalogBrowserRepository;
class CatalogSetEditingService;
class TessavaneFilePanels;
class UserActionFeedbackCenter;
class PreferenceStore;

// What the catalog browser's pages are built with.
struct CatalogBrowserPageServices {
    // Null before the application's services are ready: the pages then show only their titles.
    std::shared_ptr<CatalogBrowserRepository> repository;
    UserActionFeedbackCenter* feedback = nullptr;
    PreferenceStore* defaults = nullptr;
    NavigationClient navigation;
    // The route types of the set and card pages.
    std::string setRouteType;
    std::string cardRouteType;
    // The set logo import's panel; the pages hold only its address, so it lives as long as they may.
    std::shared_ptr<TessavaneFilePanels> panels;
    // The set actions and the set editor; neither is offered when null.
    std::shared_ptr<CatalogSetEditingService> setEditing;
    std::shared_ptr<CardRepository> setEditorCards;
    // The series banner's offline artwork and the download status page it opens; no banner without them.
    std::shared_ptr<OfflineArtworkServices> offlineArtwork;
    std::function<void()> openDownloadStatus;
};

// The environment of a browser page over `services`: no view model without a repository, no editor without set
// editing.
CatalogBrowserView::Environment catalogBrowserEnvironment(const CatalogBrowserPageServices& services);

} // namespace tessavane
