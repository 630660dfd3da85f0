#pragma once

#include "features/analytics/collection_analytics_dependencies.h"
#include "features/card_details/catalog_navigation.h"
#include "foundation/notifications/notification_center.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace tessavane {

class AnalyticsFilterBar;
class AnalyticsSectionBar;
class CollectionAnalyticsViewModel;
class NavigationPath;
struct AnalyticsDrillDown;

// The analytics page: the filter bar, the section bar and the panels of the selected section, over the page's
// model. It loads when shown, again when the reload token (the filter and the three ranges) changes, and after the
// debounced collection, pricing and refresh notifications; every other choice only redraws. Set, series and
// missing-cards pages are pushed through the catalog navigation, owned cards opened through `openOwnedItem`;
// leaving a pushed page clears the model's request. Collection and wishlist drill-downs are the model's
// notifications. Main thread only.
class CollectionAnalyticsView : public QWidget {
    Q_OBJECT

public:
    struct Environment {
        CatalogNavigationContext navigation;
        // The path the navigation pushes on; leaving a page pushed there clears its request.
        QPointer<NavigationPath> path;
        std::function<void(const CollectionItemID&)> openOwnedItem;
        // The for-trade change of a duplicate stack; none offers no change.
        std::function<void(const CollectionItemID&, bool)> setForTrade;
    };

    // What the page shows below its bars.
    enum class Body { nothing, loading, emptyCollection, section };

    // Without dependencies no model is made and nothing loads: the page shows its section bar only.
    CollectionAnalyticsView(std::optional<CollectionAnalyticsDependencies> dependencies, Environment environment,
                            QWidget* parent = nullptr);
    ~CollectionAnalyticsView() override;

    // "init" without a model; else the eight filter fields and the activity, value and mover ranges joined by "|".
    static std::string reloadToken(const CollectionAnalyticsViewModel* model);

    CollectionAnalyticsViewModel* model() const { return m_model; }
    AnalyticsFilterBar* filterBar() const { return m_filterBar; }
    AnalyticsSectionBar* sectionBar() const { return m_sectionBar; }
    Body body() const { return m_bodyKind; }
    // The detail sheet while the model holds a topic; its content only with a snapshot.
    QDialog* detailSheet() const { return m_detailSheet; }
    // The shown section's widget, the empty state or the progress indicator; null for nothing.
    QWidget* bodyWidget() const { return m_body; }

    // The one entry of every drill-down: a set opens the set page, anything else goes to the model.
    void route(const AnalyticsDrillDown& drillDown);
    // Through the navigation owner when there is one, else as the model's request.
    void openSeries(const SeriesID& series);

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Request { set, series, item, missingSet };

    void load();
    void loadIfTokenChanged();
    Body wantedBody() const;
    void rebuildBody();
    void rebuildBodyIfKindChanged();
    void observeNotifications();
    void followRequest(Request request);
    void clearRequest(Request request);
    void followDetailTopic();

    Environment m_environment;
    CollectionAnalyticsViewModel* m_model = nullptr;
    AnalyticsFilterBar* m_filterBar = nullptr;
    AnalyticsSectionBar* m_sectionBar = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QWidget* m_body = nullptr;
    Body m_bodyKind = Body::nothing;
    std::string m_loadedToken = "init";
    std::vector<NotificationCenter::Token> m_observers;
    NotificationCenter* m_notifications = nullptr;
    QPointer<QDialog> m_detailSheet;
};

} // namespace tessavane
