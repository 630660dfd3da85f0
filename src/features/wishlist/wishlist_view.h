#pragma once

#include "features/wishlist/wishlist_tracked_view_model.h"
#include "foundation/notifications/notification_center.h"
#include "ui/navigation/navigation_route.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QVBoxLayout;

namespace tessavane {

class CatalogImageLoading;
class NavigationPath;
class OfflineArtworkConfirmationPresenter;
class PaginationBarModel;
class TzPaginationBar;
class UserActionFeedbackCenter;

// Where the wishlist page reports and navigates.
struct WishlistPageEnvironment {
    // The stack the card, set and set-list pages are pushed on; nothing opens without one.
    NavigationPath* path = nullptr;
    UserActionFeedbackCenter* feedback = nullptr;
    // Shows the catalog image download status page; the tracked-sets banner offers no progress page without it.
    std::function<void()> openDownloadStatus;
    std::shared_ptr<const CatalogImageLoading> artworkLoading;
};

class WishlistTrackedContent;

// The wishlist page: the tab picker with both counts, the selected tab and the pagination bar. The model and the
// content over it are made the first time the page is shown (on the tab the process last chose), before it is
// painted, and the model is loaded on every showing and on every desktop refresh. Without dependencies the page
// shows a progress indicator alone.
class WishlistView : public QWidget {
    Q_OBJECT

public:
    WishlistView(std::optional<WishlistTrackedDependencies> dependencies, WishlistPageEnvironment environment,
                 QWidget* parent = nullptr);
    ~WishlistView() override;

    WishlistTrackedViewModel* model() const { return m_model; }
    WishlistTrackedContent* content() const { return m_content; }
    // A load started by the page is still running.
    bool isLoading() const { return m_loadsRunning > 0; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> appear();
    QCoro::Task<void> reload();

    std::optional<WishlistTrackedDependencies> m_dependencies;
    WishlistPageEnvironment m_environment;
    QVBoxLayout* m_layout = nullptr;
    WishlistTrackedViewModel* m_model = nullptr;
    WishlistTrackedContent* m_content = nullptr;
    NotificationCenter::Token m_refreshObserver = 0;
    int m_loadsRunning = 0;
};

// The frame over the model: the picker row ("wishlist-tracked-tab-picker"), the body of the selected tab and the
// pagination bar bound to that tab's window. The tab bodies are rebuilt from the model's lists and windows.
class WishlistTrackedContent : public QWidget {
    Q_OBJECT

public:
    WishlistTrackedContent(WishlistTrackedViewModel& model, WishlistPageEnvironment environment,
                           QWidget* parent = nullptr);
    ~WishlistTrackedContent() override;

    QAbstractButton* tabSegment(WishlistTrackedTab tab) const;
    TzPaginationBar* paginationBar() const { return m_bar; }
    PaginationBarModel& paginationModel() const { return *m_barModel; }
    // The body of the selected tab.
    QWidget* body() const { return m_body; }
    // The tracked-sets banner, or null when it takes no space.
    QWidget* trackedBanner() const { return m_banner; }
    OfflineArtworkConfirmationPresenter* confirmation() const { return m_confirmation; }

    // The removal and untrack of the tabs, with their banners.
    QCoro::Task<void> removeWishlist(WishlistItem item);
    QCoro::Task<void> untrack(TrackedSetProgress row);

    // The spoken value of an entry's tile: its priority, then its notes when it has some.
    static QString wishlistVoiceOver(const WishlistItem& item);

private:
    QWidget* buildChrome();
    void refreshCounts();
    void refreshCount(WishlistTrackedTab tab);
    // The counts and the bar, at once or with the new body of the selected tab.
    void refreshChromeWithBody();
    void refreshChrome();
    void refreshPendingChrome();
    // The selected tab's body, rebuilt at once or once after the changes of this turn.
    void refreshBody();
    void refreshBodyIfChanged();
    void scheduleBody();
    void showBuiltBody();
    const PageWindow& shownTabWindow() const;
    void refreshBar();
    void followPrefetchModel();
    // Before the tab's list has been read: an indicator rather than a claim that the list is empty.
    QWidget* readingBody();
    QWidget* wishlistBody();
    QWidget* wishlistCell(const WishlistItem& item, QWidget* parent);
    QWidget* emptyState(const char* name, const char* titleKey, const char* detailKey, const char* symbol);
    QWidget* trackedBody();
    // Replaces the banner alone, so a running download does not rebuild the rows.
    void refreshBanner();
    QWidget* trackedPrefetchBanner(QWidget* parent);
    QWidget* trackedCell(const TrackedSetProgress& row, QWidget* parent);
    void push(const NavigationRoute& route);

    WishlistTrackedViewModel& m_model;
    WishlistPageEnvironment m_environment;
    QButtonGroup* m_segments = nullptr;
    QVBoxLayout* m_bodyHolder = nullptr;
    QWidget* m_body = nullptr;
    // The body on screen: `m_body` once it has been shown.
    QWidget* m_screenBody = nullptr;
    bool m_bodyPending = false;
    // The counts and the bar wait for the body on its way to the screen.
    bool m_chromePending = false;
    PageWindow m_shownWindow;
    // What the body was built from.
    WishlistTrackedTab m_shownTab = WishlistTrackedTab::wishlist;
    bool m_shownReading = false;
    std::vector<WishlistItem> m_shownWishlist;
    bool m_shownWishlistEmpty = true;
    std::vector<TrackedSetProgress> m_shownTracked;
    bool m_shownTrackedEmpty = true;
    QWidget* m_banner = nullptr;
    QVBoxLayout* m_bannerHolder = nullptr;
    PaginationBarModel* m_barModel = nullptr;
    TzPaginationBar* m_bar = nullptr;
    QPointer<OfflineArtworkPrefetchViewModel> m_prefetch;
    OfflineArtworkConfirmationPresenter* m_confirmation = nullptr;
};

} // namespace tessavane
