#pragma once

#include "features/collection/desktop_collection_keys.h"
#include "features/collection_item/catalog_card_page_factory.h"
#include "features/collection_item/collection_item_model_services.h"
#include "foundation/notifications/notification_center.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QDialog;
class QStackedWidget;
class QToolButton;
class QUndoStack;

namespace tessavane {

class CollectionAnalyticsFilterBar;
class DesktopCollectionArea;
class UserConfirming;
class DesktopCollectionRepository;
class DesktopCollectionSearchField;
class DesktopSelectionExporting;
class DesktopCollectionViewModel;
class CollectionPageWorkspace;
class PaginationBarModel;
class SettingsRepository;
class TessavaneFilePanels;
class TzPaginationBar;
class PreferenceStore;

// What the collection page is built with once the application's services are ready.
struct DesktopCollectionPageServices {
    std::shared_ptr<DesktopCollectionRepository> repository;
    // The view preferences; the standard store when null.
    PreferenceStore* preferences = nullptr;
    // Where a page-size choice is remembered; not remembered when null.
    SettingsRepository* settings = nullptr;
    // What the add and edit sheets reach; they show no form without it.
    std::optional<CollectionItemModelServices> collectionItems;
    // The page's confirmations; message boxes when null.
    std::shared_ptr<UserConfirming> confirmations;
    // The card page the add sheet's "View Card" shows.
    CatalogCardPageFactory cardPage;
    // The export of the selected copies and the panel that asks for its file; no export is offered without both.
    std::shared_ptr<DesktopSelectionExporting> selectionExport;
    std::shared_ptr<TessavaneFilePanels> filePanels;
    // Where the page hears the menus' Refresh; it hears none without one.
    NotificationCenter* notifications = nullptr;
};

// The desktop Collection page: a loading placeholder until its model exists, then the toolbar rows, the filter chips
// (the analytics filter bar for a drill-down), the collection with the inspector column, the pagination bar and the
// batch banner. It owns the model and the undo stack behind the model's undo, reloads on the desktop refresh and on
// analytics drill-downs, publishes its command session to the workspace while shown, asks before bulk trade changes
// and removals, presents the add, edit and move sheets, and handles Escape, Delete and Backspace. Without services it
// shows the placeholder for good.
class DesktopCollectionWorkspace : public QWidget, public DesktopSearchFieldFocus {
    Q_OBJECT

public:
    DesktopCollectionWorkspace(CollectionPageWorkspace& workspace,
                               std::optional<DesktopCollectionPageServices> services, QWidget* parent = nullptr);
    ~DesktopCollectionWorkspace() override;

    // Null until the page has services.
    DesktopCollectionViewModel* model() const { return m_model; }
    QUndoStack& undoStack() const { return *m_undoStack; }
    // Null until the page has services.
    DesktopCollectionArea* collectionArea() const { return m_collection; }
    // Width of the collection area; 720 until measured.
    double collectionWidth() const;
    // The page's key handlers, also reached by the key presses.
    bool handleEscape();
    bool handleDelete();
    bool isSearchFieldFocused() const override { return m_searchFieldFocused; }
    void setSearchFieldFocused(bool focused) override;

Q_SIGNALS:
    // A load started by the page coming on screen has finished.
    void loadFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addUndoCommand();
    QWidget* buildPlaceholder();
    QWidget* buildContent();
    QWidget* buildCollectionArea();
    QWidget* buildAnalyticsFilterBar(QWidget* parent);
    void observe();
    void watchSearchField(DesktopCollectionSearchField* field);
    void noteSearchFieldFocus(bool focused);
    void followPendingBulkTrade();
    void followConfirmRemove();
    void followShowAdd();
    void followShowEdit();
    void followShowMove();
    void followInspectorVisible();
    void layoutInspector();
    void refreshInspectorToggle();
    void placeBatchBanner();
    QCoro::Task<void> start();
    QCoro::Task<void> changePageSize(std::int64_t size);

    CollectionPageWorkspace& m_workspace;
    std::optional<DesktopCollectionPageServices> m_services;
    QUndoStack* m_undoStack = nullptr;
    DesktopCollectionViewModel* m_model = nullptr;
    std::unique_ptr<DesktopCollectionKeys> m_keys;
    DesktopCollectionEvents* m_events = nullptr;
    std::shared_ptr<UserConfirming> m_confirmations;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_batchBanner = nullptr;
    QWidget* m_collectionArea = nullptr;
    CollectionAnalyticsFilterBar* m_analyticsBar = nullptr;
    DesktopCollectionArea* m_collection = nullptr;
    QWidget* m_inspectorDivider = nullptr;
    QWidget* m_inspectorColumn = nullptr;
    QToolButton* m_inspectorToggle = nullptr;
    PaginationBarModel* m_pagination = nullptr;
    TzPaginationBar* m_paginationBar = nullptr;
    QPointer<DesktopCollectionSearchField> m_searchField;
    // Held as objects: a sheet being destroyed is no dialog any more, and a pointer of its own type would be cast to
    // it.
    QPointer<QObject> m_addSheet;
    QPointer<QObject> m_editSheet;
    QPointer<QDialog> m_moveSheet;
    bool m_askingBulkTrade = false;
    bool m_askingRemove = false;
    bool m_searchFieldFocused = false;
    std::vector<NotificationCenter::Token> m_observers;
};

} // namespace tessavane
