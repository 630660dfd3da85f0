/*
 * Fills the collection's side panel with one of three views: a hint, the detail rail of a single
 * record or the inspector for several. Changes of selection, records or currency all lead to
 * refresh, which picks the view through contentFor and replaces the shown widget only when
 * something it depends on differs. The rail's buttons act on the workspace and the model, not on
 * this panel.
 */
#include "features/collection/desktop_collection_inspector.h"

#include "features/collection/collection_page_workspace.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/desktop_multi_selection_inspector.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tessavane {

DesktopCollectionInspector::DesktopCollectionInspector(DesktopCollectionViewModel& model,
                                                       CollectionPageWorkspace& workspace,
                                                       HomeQuickLookRail::Factory rail, QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
    , m_workspace(&workspace)
    , m_rail(std::move(rail))
{
    setObjectName(QStringLiteral("collection.inspector"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&model.selection(), &DesktopCollectionSelectionFlow::selectionGenerationChanged, this,
            &DesktopCollectionInspector::refresh);
    connect(&model, &DesktopCollectionViewModel::recordsChanged, this, &DesktopCollectionInspector::refresh);
    connect(&model, &DesktopCollectionViewModel::preferredCurrencyChanged, this, &DesktopCollectionInspector::refresh);
    // Must follow the layout's creation, because refresh adds the chosen widget to it.
    refresh();
}

// Below 700 the panel takes 42 % of the area but at least 260: an area of 600 would give 252 and
// gets 260, while 650 gives 273. From 700 the width is fixed at 300, and from 1000 at 340.
double DesktopCollectionInspector::width(double areaWidth)
{
    if (areaWidth < 700) {
        return std::max(areaWidth * 0.42, 260.0);
    }
    return areaWidth < 1000 ? 300 : 340;
}

// The count is tested first, so two or more selected items show the multi-selection view even
// without a selected record. One selected item without a record gives the hint, as an empty
// selection does.
DesktopInspectorContent DesktopCollectionInspector::contentFor(std::size_t selectedCount, bool hasSelectedRecord)
{
    if (selectedCount >= 2) {
        return DesktopInspectorContent::multiSelection;
    }
    return hasSelectedRecord ? DesktopInspectorContent::quickDetailRail : DesktopInspectorContent::hint;
}

void DesktopCollectionInspector::refresh()
{
    if (!m_model) {
        return;
    }
    auto record = m_model->selection().selected();
    const auto content = contentFor(m_model->selection().selection().ids.size(), record.has_value());
    std::optional<CollectionItemRecord> railRecord;
    // The record is kept only for the rail. In the other views it stays empty, so a reload or
    // currency change compares equal and leaves them in place.
    if (content == DesktopInspectorContent::quickDetailRail) {
        railRecord = std::move(record);
    }
    // The multi-selection inspector follows the selection itself; the rail is rebuilt for another copy, or for the
    // same copy changed (an edit, a reload) or valued in another currency.
    if (m_shown && content == m_content && railRecord == m_railRecord &&
        (!railRecord || m_railCurrency == m_model->preferredCurrency())) {
        return;
    }
    if (m_shown) {
        // Deletion waits for the event loop, so a refresh reached from the old widget's own
        // handlers does not destroy it while they run. Hiding it takes it off screen and out of
        // the layout's space at once.
        m_shown->hide();
        m_shown->deleteLater();
    }
    m_content = content;
    m_railRecord = railRecord;
    m_railCurrency = m_model->preferredCurrency();
    switch (content) {
    case DesktopInspectorContent::multiSelection:
        m_shown = new DesktopMultiSelectionInspector(*m_model, this);
        break;
    case DesktopInspectorContent::quickDetailRail: {
        // There is a record here, because contentFor picks the rail only when one is selected.
        const CollectionItemID item = railRecord->id();
        HomeQuickLookRail::Actions actions;
        // Both actions capture what they need by value instead of this panel, so they do not
        // depend on its lifetime.
        actions.expand = [workspace = m_workspace, item] {
            if (workspace) {
                workspace->openOwned(item, CardDetailOrigin::collection);
            }
        };
        actions.close = [model = m_model] {
            if (model) {
                // The flag changes before the save; in the other order the save would run with the
                // inspector still marked visible.
                model->viewOptions().setInspectorVisible(false);
                model->persistPreferences();
            }
        };
        m_shown =
            m_rail ? m_rail(item, std::move(actions), this) : HomeQuickLookRail::make(item, std::move(actions), this);
        break;
    }
    case DesktopInspectorContent::hint:
        m_shown = new DesktopCollectionInspectorHint(this);
        break;
    }
    layout()->addWidget(m_shown);
    // A child added to a parent that is already on screen starts hidden, so it is shown
    // explicitly.
    m_shown->show();
}

DesktopCollectionInspectorHint::DesktopCollectionInspectorHint(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("collection.inspector.hint"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(8);
    // This stretch and the equal one at the end keep the symbol and text vertically centred at any
    // panel height.
    stack->addStretch(1);

    auto* symbol = new QLabel(this);
    // QFontInfo gives the size in pixels even for a font set in points, where QFont::pixelSize()
    // returns -1.
    const int side = QFontInfo(TessavaneTypography::title2()).pixelSize();
    symbol->setPixmap(symbolIcon("rectangle.portrait").pixmap(side, side));
    symbol->setAlignment(Qt::AlignCenter);
    stack->addWidget(symbol);

    auto* text = new QLabel(localizedText("desktop.select_card_details"), this);
    text->setObjectName(QStringLiteral("collection.inspector.hint.text"));
    text->setFont(TessavaneTypography::callout());
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    followBrandTextColor(text, &TessavaneColor::textSecondary);
    stack->addWidget(text);
    stack->addStretch(1);
}

} // namespace tessavane
