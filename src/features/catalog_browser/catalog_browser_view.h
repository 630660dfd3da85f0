#pragma once

#include "features/card_details/catalog_destinations.h"
#include "features/catalog/set_editor_view_model.h"
#include "features/catalog_browser/catalog_browser_view_model.h"
#include "models/catalog/catalog_browser_request.h"
#include "ui/navigation/navigation_client.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QVBoxLayout;

namespace tessavane {

class CatalogBrowserToolbar;
class DesktopPageScroll;
class PaginationBarModel;
class OfflineArtworkServices;
class SeriesArtworkPrefetchBanner;
class TessavaneFilePanels;
class TzPaginationBar;
class PreferenceStore;

// The catalog browser page, over the whole catalog or one series: the pinned chrome (toolbar, action message,
// series artwork banner), then the series list, the set list or the search results with their pagination bars,
// and the empty-catalog or no-results state over it all. Search results list cards, sets, then series; sets and
// series come first when the search names one of them. The view model is made when the page is first shown and
// reloaded every time it is shown again. Series, sets and cards open through the navigation client. Identifier:
// "catalog.root", or "seriesDetails.root" for one series.
class CatalogBrowserView : public QWidget {
    Q_OBJECT

public:
    // The route of a series page: the page again, scoped to that series.
    static constexpr std::string_view seriesRouteType = "catalog.series";

    struct Environment {
        // None when the application's services are not there: no view model is made and the page shows its title.
        std::optional<CatalogBrowserViewModel::Environment> browser;
        PreferenceStore* defaults = nullptr;
        NavigationClient navigation;
        // The route types of the set and card pages; a destination without one opens nothing.
        std::string setRouteType;
        std::string cardRouteType;
        // The set logo import's panel; without it the replace-image action is not offered.
        TessavaneFilePanels* panels = nullptr;
        // What the set editor sheet reaches; without it the edit button opens nothing.
        std::optional<SetEditorServices> editor;
        // The series banner's offline artwork; without it no banner shows.
        std::shared_ptr<OfflineArtworkServices> offlineArtwork;
        // Shows the catalog image download status page; without it the banner offers no progress page.
        std::function<void()> openDownloadStatus;
    };

    CatalogBrowserView(Environment environment, CatalogBrowserScope scope,
                       std::optional<CatalogBrowseKind> initialBrowseKind = std::nullopt, QWidget* parent = nullptr);
    ~CatalogBrowserView() override;

    const CatalogBrowserScope& scope() const { return m_scope; }
    // None until the page is first shown, or without services.
    CatalogBrowserViewModel* model() const { return m_model; }
    // The series' name once loaded on a series page, else "catalog.series" or "catalog.sets".
    QString navigationTitle() const;
    // The no-results detail.
    QString emptyDetail() const;

    // The chrome's parts; none without a view model.
    CatalogBrowserToolbar* toolbar() const { return m_toolbar; }
    SeriesArtworkPrefetchBanner* prefetchBanner() const { return m_banner; }
    // The results column inside the page's scroll area.
    QWidget* results() const { return m_results; }
    // The bars of the three lists while shown.
    TzPaginationBar* seriesBar() const;
    TzPaginationBar* setsBar() const;
    TzPaginationBar* cardsBar() const;
    // The empty-catalog or no-results state while shown.
    QWidget* overlay() const { return m_overlay; }

    // The start-up work of each showing: makes the view model once, loads it and refreshes the series banner.
    QCoro::Task<void> appear();
    // Opens a series page, a set page or a card page through the navigation client.
    void open(const CatalogBrowserDestination& destination);

signals:
    void navigationTitleChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeModel();
    // Opens the set editor sheet for the set the model is editing; closing it ends the editing and reloads.
    void presentEditor();
    void buildChrome();
    void rebuildResults();
    void addListSection(const char* titleKey, bool series, TzPaginationBar* bar);
    void addSearchSections();
    void refreshActionMessage();
    void refreshBars();
    void refreshOverlay();
    void placeOverlay();
    void refreshTitle();
    void followSeriesNames();
    TzPaginationBar* makeBar(bool sqlBacked, void (CatalogBrowserPaging::*write)(PageWindow));

    Environment m_environment;
    CatalogBrowserScope m_scope;
    std::optional<CatalogBrowseKind> m_initialBrowseKind;
    QPointer<CatalogBrowserViewModel> m_model;
    QVBoxLayout* m_chromeLayout = nullptr;
    CatalogBrowserToolbar* m_toolbar = nullptr;
    QLabel* m_actionMessage = nullptr;
    SeriesArtworkPrefetchBanner* m_banner = nullptr;
    DesktopPageScroll* m_scroll = nullptr;
    QWidget* m_results = nullptr;
    QVBoxLayout* m_resultsLayout = nullptr;
    TzPaginationBar* m_seriesBar = nullptr;
    TzPaginationBar* m_setsBar = nullptr;
    TzPaginationBar* m_cardsBar = nullptr;
    QWidget* m_overlay = nullptr;
    std::vector<std::string> m_seriesNames;
    std::string m_seriesFilter;
    QString m_title;
};

} // namespace tessavane
