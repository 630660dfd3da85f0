#pragma once

#include "features/dashboard/home_quick_look_rail.h"
#include "foundation/ids/typed_id.h"
#include "models/collection/collection_item_record.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <string>

namespace tessavane {

class DesktopCollectionViewModel;
class CollectionPageWorkspace;

// What the collection page's inspector shows for a selection.
enum class DesktopInspectorContent {
    // Two or more copies selected.
    multiSelection,
    // One copy selected and on the loaded page.
    quickDetailRail,
    // Nothing usable selected.
    hint,
};

// The collection page's inspector pane: the multi-selection inspector for two or more selected copies, the quick
// detail rail of the one selected copy, otherwise a hint. The content follows the selection and the loaded records
// (the rail is rebuilt when its copy's record changes); closing the rail hides the pane and saves that choice.
class DesktopCollectionInspector : public QWidget {
    Q_OBJECT

public:
    // `rail` makes the quick detail rail of one copy; without one the pane shows the rail the home page's quick look
    // shows (`HomeQuickLookRail::make`).
    DesktopCollectionInspector(DesktopCollectionViewModel& model, CollectionPageWorkspace& workspace,
                               HomeQuickLookRail::Factory rail = {}, QWidget* parent = nullptr);

    // The pane's width for the width of the whole collection area, inspector included.
    static double width(double areaWidth);
    static DesktopInspectorContent contentFor(std::size_t selectedCount, bool hasSelectedRecord);

    DesktopInspectorContent content() const { return m_content; }
    QWidget* contentWidget() const { return m_shown; }

private:
    void refresh();

    QPointer<DesktopCollectionViewModel> m_model;
    QPointer<CollectionPageWorkspace> m_workspace;
    HomeQuickLookRail::Factory m_rail;
    DesktopInspectorContent m_content = DesktopInspectorContent::hint;
    std::optional<CollectionItemRecord> m_railRecord;
    std::string m_railCurrency;
    QWidget* m_shown = nullptr;
};

// The pane's hint when nothing usable is selected: a card symbol above "desktop.select_card_details".
class DesktopCollectionInspectorHint : public QWidget {
    Q_OBJECT

public:
    explicit DesktopCollectionInspectorHint(QWidget* parent = nullptr);
};

} // namespace tessavane
