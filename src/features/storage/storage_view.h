#pragma once

#include "features/storage/location_editor_view.h"
#include "features/storage/storage_page_services.h"
#include "foundation/notifications/notification_center.h"
#include "models/collection/collection_location.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace tessavane {

class StorageActionRow;
class StorageLocationCollection;
class StorageSectionToolbar;
class StorageViewModel;
class TzEmptyState;

// The storage page: the action row and the counts with the style switch pinned above the locations as a grid of
// tiles or a list of rows, or the empty state. It loads each time it is shown, on the desktop refresh and when the
// editor closes; deletions ask first when the location or a location inside it holds cards. Main thread only.
class StorageView : public QWidget {
    Q_OBJECT

public:
    explicit StorageView(StoragePageServices services, QWidget* parent = nullptr);
    ~StorageView() override;

    // Null without the application's services.
    StorageViewModel* model() const { return m_model; }
    StorageSectionToolbar* toolbar() const { return m_toolbar; }
    StorageActionRow* actions() const { return m_actions; }
    // The grid or list shown; null while the empty state shows.
    StorageLocationCollection* collection() const { return m_collection; }
    TzEmptyState* emptyState() const { return m_empty; }
    // The editor sheet while it is open.
    LocationEditorView* editor() const { return m_editor; }

    void openEditor(std::optional<CollectionLocation> location);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildContent();
    void refreshToolbar();
    void askAboutDeletion();

    StoragePageServices m_services;
    StorageViewModel* m_model = nullptr;
    StorageActionRow* m_actions;
    StorageSectionToolbar* m_toolbar;
    QWidget* m_content;
    QVBoxLayout* m_contentLayout;
    StorageLocationCollection* m_collection = nullptr;
    TzEmptyState* m_empty = nullptr;
    QPointer<LocationEditorView> m_editor;
    std::vector<NotificationCenter::Token> m_observers;
};

} // namespace tessavane
