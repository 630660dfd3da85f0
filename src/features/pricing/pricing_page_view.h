#pragma once

#include "features/pricing/pricing_page_view_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QStackedWidget;

namespace tessavane {

class CatalogPricingStatusSection;
class NotificationCenter;
class PaginationBarModel;
class PricingLedgerTable;
class PricingMissingTable;
class PricingPageToolbar;
class TzPaginationBar;
class UserActionFeedbackCenter;

// Where the pricing page opens what its tables link to.
struct PricingPageNavigation {
    std::function<void(const CollectionItemID&)> openOwned;
    std::function<void(const CardID&)> openCard;
};

// The laid-out pricing page over its model: the chrome (toolbar, metrics, tab picker), the price-build banner while
// the model shows it, the tab's table or its empty state, and the paging bar. It reacts to the model's tab, search,
// filters and sort as the page's change handlers do, and runs the row refreshes with their banners.
class PricingPageContent : public QWidget {
    Q_OBJECT

public:
    PricingPageContent(PricingPageViewModel& model, UserActionFeedbackCenter* feedback, QWidget* parent = nullptr);
    ~PricingPageContent() override;

    PricingPageViewModel& model() const { return m_model; }
    // 1100 until the page is first measured.
    double contentWidth() const { return m_contentWidth; }
    void setContentWidth(double width);

    PricingPageToolbar* toolbar() const { return m_toolbar; }
    QAbstractButton* tabButton(PricingPageTab tab) const;
    // What the shown list is of: the collection's copies or the catalog's cards.
    QLabel* scopeLabel() const { return m_scope; }
    bool showsBuildBanner() const;
    PricingLedgerTable* ledgerTable() const { return m_ledgerTable; }
    PricingMissingTable* missingTable() const { return m_missingTable; }
    // The empty state shown, or null while a table is.
    QWidget* emptyState() const;
    TzPaginationBar* paginationBar() const { return m_pagination; }

    QCoro::Task<void> refreshCollection(CollectionPricingLedgerRow row);
    QCoro::Task<void> refreshMissing(MissingCatalogPriceRow row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeChrome();
    QWidget* makeEmptyState(PricingPageEmptyKind kind);
    void followChanges();
    void syncTabs();
    void syncBanner();
    void syncBody();
    void syncPagination();
    void runBuildControl(void (*control)(CatalogPriceBuildControls&));

    PricingPageViewModel& m_model;
    UserActionFeedbackCenter* m_feedback;
    double m_contentWidth = 1100;
    PricingPageToolbar* m_toolbar = nullptr;
    QButtonGroup* m_tabs = nullptr;
    QLabel* m_scope = nullptr;
    QWidget* m_bannerFrame = nullptr;
    CatalogPricingStatusSection* m_banner = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_emptyHolder = nullptr;
    QWidget* m_empty = nullptr;
    std::optional<PricingPageEmptyKind> m_emptyKind;
    PricingLedgerTable* m_ledgerTable = nullptr;
    PricingMissingTable* m_missingTable = nullptr;
    PaginationBarModel* m_paginationModel = nullptr;
    TzPaginationBar* m_pagination = nullptr;
    bool m_syncingPagination = false;
    bool m_bodyPending = false;
};

// The pricing page as the window shows it: a spinner until the page first comes on screen with its dependencies,
// then its content over one model kept for the page's life. Each appearance loads the page and follows the price
// build once a second until it leaves the screen; while shown, outside changes reload it quietly (one at a time, a
// burst costing one more) and the Refresh command reloads it with its indicator.
class PricingPageView : public QWidget {
    Q_OBJECT

public:
    struct Environment {
        // The banners of its actions; the uninjected center when null.
        UserActionFeedbackCenter* feedback = nullptr;
        // Where its change notifications come from; none observed when null.
        NotificationCenter* notifications = nullptr;
        PricingPageNavigation navigation;
    };

    PricingPageView(PricingPageTab initialTab, std::optional<PricingPageDependencies> dependencies,
                    Environment environment, QWidget* parent = nullptr);
    ~PricingPageView() override;

    QString navigationTitle() const;
    // None until the page first came on screen with its dependencies.
    PricingPageViewModel* model() const { return m_model; }
    PricingPageContent* content() const { return m_content; }

    // The start task of an appearance: creates the model when there is none, loads, then follows the build.
    QCoro::Task<void> start();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void observeNotifications();
    void stopObserving();
    void followNavigation();

    PricingPageTab m_initialTab;
    std::optional<PricingPageDependencies> m_dependencies;
    Environment m_environment;
    QPointer<PricingPageViewModel> m_model;
    PricingPageContent* m_content = nullptr;
    QStackedWidget* m_states = nullptr;
    std::vector<std::uint64_t> m_observers;
    bool m_shown = false;
};

} // namespace tessavane
