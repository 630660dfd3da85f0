/*
 * Builds the toolbar of the collection page and keeps it in step with the model. User input goes
 * to the model, and the model's signals come back to refresh labels, control visibility and
 * popovers. The popovers are never opened directly by a button: a click flips a flag in the
 * model's sheets, and the flag's change signal creates or removes the popover. Whatever changes
 * the control row's width ends in one arranging step that picks the full or the compact form. That
 * step depends on a width saving measured once during construction.
 */
#include "features/collection/desktop_collection_toolbar.h"

#include "features/collection/collection_browse_session.h"
#include "features/collection/collection_result_count_label.h"
#include "features/collection/desktop_collection_filter_popover.h"
#include "features/collection/desktop_collection_search_field.h"
#include "features/collection/desktop_collection_types_popover.h"
#include "features/collection/desktop_collection_view_controls.h"
#include "features/collection/desktop_collection_view_model.h"
#include "models/collection/desktop_collection_control_texts.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QToolButton>

namespace tessavane {
namespace {

constexpr int desktopCollectionToolbarRowSpacing = 8;

// Below the anchor, kept on its screen.
void presentBelow(QWidget* popover, QWidget* anchor)
{
    // Keeps the mouse press that dismisses the popup from being replayed to the widget below it.
    // Otherwise a press on the button that opened the popover would close it, clear the flag, and
    // then count as a click that opens it again.
    popover->setAttribute(Qt::WA_NoMouseReplay);
    popover->adjustSize();
    // A popup is a window of its own, so it needs global coordinates. For an anchor 30 high, the
    // local point (0, 30) is mapped, which is its lower left corner.
    popover->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    popover->show();
}

} // namespace

// Both references are kept and used by the callbacks, so the model and the session must outlive
// the toolbar's use of them.
DesktopCollectionToolbar::DesktopCollectionToolbar(DesktopCollectionViewModel& model, CollectionBrowseSession& browse,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_browse(browse)
{
    setObjectName("collection.toolbar");
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(desktopCollectionToolbarRowSpacing);

    m_search = new DesktopCollectionSearchField(browse.searchText(), this);
    m_search->setOnTextChange([this](const QString& text) { m_model.noteSearchInput(text); });
    m_search->setOnSubmit([this](const QString& text) { m_model.submitSearch(text); });
    m_search->setOnClear([this] { m_model.clearSearch(); });
    // The way back: when the session's search text changes, the field is given that text as the
    // applied query.
    connect(&browse, &CollectionBrowseSession::searchTextChanged, this,
            [this] { m_search->setAppliedQuery(m_browse.searchText()); });
    rows->addWidget(m_search);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(desktopCollectionToolbarRowSpacing);
    rows->addLayout(controls);

    m_resultCount = new CollectionResultCountLabel(model.page().totalCount, this);
    controls->addWidget(m_resultCount);

    m_filterButton = new QToolButton(this);
    m_filterButton->setObjectName("collection.filters");
    m_filterButton->setIcon(symbolIcon("line.3.horizontal.decrease.circle"));
    m_filterButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_filterButton->setAutoRaise(true);
    m_filterButton->setAccessibleName(localizedText("desktop.filters"));
    m_filterButton->setToolTip(localizedText("desktop.filters"));
    // Only flips the flag. The popover follows through showFiltersChanged below, so other code
    // that sets the flag gets the same result as a click.
    connect(m_filterButton, &QToolButton::clicked, this,
            [this] { m_model.sheets().setShowFilters(!m_model.sheets().showFilters()); });
    controls->addWidget(m_filterButton);

    // Holds the control row; its width decides between the full and the compact form.
    m_controlsHolder = new QWidget(this);
    // With the horizontal hint ignored, the holder's width is the space left over in the row and
    // does not depend on the controls inside. arrangeControls needs that independent width to
    // compare against.
    m_controlsHolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_controlsHolder->installEventFilter(this);
    auto* holder = new QHBoxLayout(m_controlsHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_controlRow = new QWidget(m_controlsHolder);
    holder->addWidget(m_controlRow);
    // Takes up the spare width, so the control row stays at its own size at the leading edge.
    holder->addStretch(1);
    controls->addWidget(m_controlsHolder, 1);

    auto* row = new QHBoxLayout(m_controlRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(desktopCollectionToolbarRowSpacing);
    m_typesButton = new QToolButton(m_controlRow);
    m_typesButton->setObjectName("collection.types.button");
    m_typesButton->setIcon(symbolIcon("circle.grid.3x3.fill"));
    m_typesButton->setText(localizedText("collection.types"));
    m_typesButton->setAccessibleName(localizedText("collection.browse_types"));
    m_typesButton->setToolTip(localizedText("collection.browse_types"));
    connect(m_typesButton, &QToolButton::clicked, this,
            [this] { m_model.sheets().setShowTypes(!m_model.sheets().showTypes()); });
    m_sortMenu = new DesktopCollectionSortMenu(model, false, m_controlRow);
    m_layoutPicker = new DesktopCollectionLayoutPicker(model, m_controlRow);
    m_sizePicker = new DesktopCollectionSizePicker(model, m_controlRow);
    m_columnsMenu = new DesktopCollectionColumnsMenu(model, m_controlRow);
    m_selectionLabel = new QLabel(m_controlRow);
    m_selectionLabel->setObjectName("collection.selectionCount");
    m_selectionLabel->setFont(TessavaneTypography::caption());
    followBrandTextColor(m_selectionLabel, &TessavaneColor::textSecondary);
    for (QWidget* control : std::initializer_list<QWidget*>{m_typesButton, m_sortMenu, m_layoutPicker, m_sizePicker,
                                                            m_columnsMenu, m_selectionLabel}) {
        // Fixed policies hold each control at its size hint, so the row's hint reflects what the
        // visible controls really need.
        control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(control, 0, Qt::AlignVCenter);
    }

    // Measured once: the titles do not change while the page is shown.
    const auto widthSaved = [](QToolButton* button) {
        // Measures by switching the style and reading the hint twice: 90 with text and 30 as a
        // symbol saves 60. The button is left as a symbol, which is why both buttons are set back
        // to their full form after the measurement.
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        const int full = button->sizeHint().width();
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return full - button->sizeHint().width();
    };
    m_compactSaving = widthSaved(m_typesButton) + widthSaved(m_sortMenu);
    m_typesButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sortMenu->setCompact(false);

    connect(&model, &DesktopCollectionViewModel::queryChanged, this, &DesktopCollectionToolbar::refreshFilterButton);
    connect(&model, &DesktopCollectionViewModel::pageChanged, this,
            [this] { m_resultCount->setCount(m_model.page().totalCount); });
    connect(&model.selection(), &DesktopCollectionSelectionFlow::selectionGenerationChanged, this,
            &DesktopCollectionToolbar::refreshSelectionLabel);
    connect(&model.viewOptions(), &DesktopCollectionViewOptions::layoutChanged, this,
            &DesktopCollectionToolbar::refreshLayoutControls);
    connect(&model.sheets(), &DesktopCollectionSheets::showFiltersChanged, this,
            [this] { presentFilters(m_model.sheets().showFilters()); });
    connect(&model.sheets(), &DesktopCollectionSheets::showTypesChanged, this,
            [this] { presentTypes(m_model.sheets().showTypes()); });
    // The signals report changes only, so the starting state is filled in by hand. This has to
    // come after the saving is measured, since two of these calls arrange the controls.
    refreshFilterButton();
    refreshSelectionLabel();
    refreshLayoutControls();
}

DesktopCollectionToolbar::~DesktopCollectionToolbar()
{
    // Their hide handlers write the model's flags, which may be gone already.
    for (QWidget* popover :
         {static_cast<QWidget*>(m_filterPopover.data()), static_cast<QWidget*>(m_typesPopover.data())}) {
        if (popover) {
            // The null signal and null method act as wildcards: every connection from the popover
            // to this toolbar is cut, before the deletion can hide it.
            disconnect(popover, nullptr, this, nullptr);
            // Deleting a child removes it from its parent, so the base destructor does not delete
            // it a second time.
            delete popover;
        }
    }
}

bool DesktopCollectionToolbar::eventFilter(QObject* watched, QEvent* event)
{
    // Qt has already stored the new size when the resize event arrives, so width() is current
    // here. The event is passed on afterwards because the holder still has to lay out its content.
    if (watched == m_controlsHolder && event->type() == QEvent::Resize) {
        arrangeControls();
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopCollectionToolbar::refreshFilterButton()
{
    m_filterButton->setText(
        QString::fromStdString(DesktopCollectionControlTexts::filterButtonTitle(m_model.query().activeFilterCount())));
}

void DesktopCollectionToolbar::refreshSelectionLabel()
{
    // No text means that there is nothing to show: the label is emptied and hidden, and so takes
    // no room in the row.
    const auto text = DesktopCollectionControlTexts::selectionLabel(m_model.selection().selection().ids.size());
    m_selectionLabel->setText(text ? QString::fromStdString(*text) : QString());
    m_selectionLabel->setAccessibleName(m_selectionLabel->text());
    m_selectionLabel->setVisible(text.has_value());
    // Showing, hiding or rewording the label changes the row's width, so the choice of form is
    // made again.
    arrangeControls();
}

void DesktopCollectionToolbar::refreshLayoutControls()
{
    // At most one of the two is visible, and in a layout that is neither grid nor table both are
    // hidden.
    m_sizePicker->setVisible(m_model.viewOptions().layout() == DesktopCollectionLayout::grid);
    m_columnsMenu->setVisible(m_model.viewOptions().layout() == DesktopCollectionLayout::table);
    arrangeControls();
}

void DesktopCollectionToolbar::arrangeControls()
{
    // Drops the layout's cached hint. Qt handles visibility changes with a later layout request,
    // so the hint read below could still describe the previous set of controls.
    if (auto* row = m_controlRow->layout()) {
        row->invalidate();
    }
    // Always compares the full form's width. A compact row of 340 with a saving of 120 counts as
    // 460. Without the addition a compact row would seem to fit, turn full, no longer fit, and
    // keep switching at the same width.
    const int fullWidth = m_controlRow->sizeHint().width() + (m_compact ? m_compactSaving : 0);
    const bool compact = DesktopCollectionControlTexts::usesCompactRow(fullWidth, m_controlsHolder->width());
    if (compact == m_compact) {
        return;
    }
    m_compact = compact;
    m_typesButton->setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    m_sortMenu->setCompact(compact);
}

// Runs when the model's flag changes. A dismissed popover emits hidden, which clears the flag, and
// the flag's signal leads back here with false to dispose of the widget.
void DesktopCollectionToolbar::presentFilters(bool shown)
{
    if (!shown) {
        if (QWidget* popover = m_filterPopover.data()) {
            // Cleared before hiding, because hide() can emit hidden and lead back into this
            // method; the second entry then finds no popover and does nothing.
            m_filterPopover = nullptr;
            popover->hide();
            // Deferred, because this may run inside the popover's own hide event, and the object
            // must survive until that call has returned.
            popover->deleteLater();
        }
        return;
    }
    // A repeated request keeps the open popover and does not create a second one.
    if (m_filterPopover) {
        return;
    }
    m_filterPopover = new DesktopCollectionFilterPopover(m_model, this, Qt::Popup);
    connect(m_filterPopover, &DesktopCollectionFilterPopover::hidden, this,
            [this] { m_model.sheets().setShowFilters(false); });
    presentBelow(m_filterPopover, m_filterButton);
}

// Follows the same order as presentFilters: forget the pointer, hide, then delete later.
void DesktopCollectionToolbar::presentTypes(bool shown)
{
    if (!shown) {
        if (QWidget* popover = m_typesPopover.data()) {
            m_typesPopover = nullptr;
            popover->hide();
            popover->deleteLater();
        }
        return;
    }
    if (m_typesPopover) {
        return;
    }
    // Created anew for each showing, so its tiles are built from the type counts the model holds
    // at that moment.
    m_typesPopover = new DesktopCollectionTypesPopover(m_model, this, Qt::Popup);
    connect(m_typesPopover, &DesktopCollectionTypesPopover::hidden, this,
            [this] { m_model.sheets().setShowTypes(false); });
    presentBelow(m_typesPopover, m_typesButton);
}

} // namespace tessavane
