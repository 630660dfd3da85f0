#pragma once

#include "features/storage/location_detail_view_model.h"
#include "features/storage/location_editor_view.h"
#include "features/storage/storage_page_services.h"
#include "foundation/notifications/notification_center.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace tessavane {

class BinderPageView;
class LocationDetailActionCard;
class LocationDetailMetricGrid;
class PaginationBarModel;
class StorageActionLabel;
class TzPaginationBar;

// The page of one storage location: the edit button pinned above its summary, metrics, audit and export cards, the
// locations nested directly in it, a binder page for containers, binders and pages, and its copies page by page,
// each opening the copy's card page. It loads each time it is shown, on the desktop refresh and when the editor
// closes. Main thread only.
class LocationDetailView : public QWidget {
    Q_OBJECT

public:
    LocationDetailView(LocationID locationID, StoragePageServices services, QWidget* parent = nullptr);
    ~LocationDetailView() override;

    // Null without the application's services.
    LocationDetailViewModel* model() const { return m_model; }
    // The location's name once loaded, else the text of "collection.storage".
    QString navigationTitle() const;
    StorageActionLabel* editButton() const { return m_edit; }
    LocationEditorView* editor() const { return m_editor; }
    LocationDetailActionCard* auditCard() const { return m_auditCard; }
    LocationDetailActionCard* exportCard() const { return m_exportCard; }
    BinderPageView* binderPage() const { return m_binder; }
    TzPaginationBar* paginationBar() const { return m_paginationBar; }
    // The measured width of the content area; 900 until the first layout.
    double contentWidth() const { return m_contentWidth; }

    void openEditor();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void clearContent();
    void addNestedLocations(const std::vector<CollectionLocation>& children);
    void addCopies();
    void applyWidth(double contentWidth);

    LocationID m_locationID;
    StoragePageServices m_services;
    LocationDetailViewModel* m_model = nullptr;
    PaginationBarModel* m_pagination;
    StorageActionLabel* m_edit;
    QWidget* m_content;
    QVBoxLayout* m_column;
    LocationDetailMetricGrid* m_metrics = nullptr;
    LocationDetailActionCard* m_auditCard = nullptr;
    LocationDetailActionCard* m_exportCard = nullptr;
    BinderPageView* m_binder = nullptr;
    TzPaginationBar* m_paginationBar = nullptr;
    QPointer<LocationEditorView> m_editor;
    double m_contentWidth = 900;
    std::vector<NotificationCenter::Token> m_observers;
};

} // namespace tessavane
