/*
 * Builds the page of one set and keeps its widgets in step with a SetDetailViewModel. Controls do
 * not update each other: a click calls a setter on the model, the model's signals run the refresh
 * methods, and these push the new state back into the widgets. Showing the page starts reload(),
 * which loads the model first and the offline artwork second; finishing the edit sheet starts it
 * again. These loads are coroutines that can outlive the page, so they check a QPointer after an
 * await before touching the page's members.
 */
#include "features/catalog/set_detail_view.h"

#include "data/repositories/catalog_repositories.h"
#include "features/catalog/offline_artwork_download_confirmation_sheet.h"
#include "features/catalog/offline_artwork_prefetch_view_model.h"
#include "features/catalog/offline_artwork_status_card.h"
#include "features/catalog/set_completion_panel.h"
#include "features/catalog/set_detail_card_browser.h"
#include "features/catalog/set_detail_pages.h"
#include "features/catalog/set_editor_view.h"
#include "features/catalog/set_identity_header.h"
#include "features/catalog_browser/catalog_collections.h"
#include "services/collection/pagination_preference.h"
#include "ui/buttons/tz_buttons.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/explicit_search_field.h"
#include "ui/components/tz_card_tile.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/layout/card_detail_wrapping_h_stack.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr int setPageSpacing = 12;
constexpr int setPageVerticalPadding = 12;
constexpr int setPageHorizontalPadding = 16;
constexpr int setSummaryPadding = 12;
constexpr qreal setSummaryRadius = 18;
// The gap between the two pickers: 18 side by side, 8 when stacked. The 18 also enters the width
// test in arrangeOwnershipControls, so layout and test must share it.
constexpr int setPickerRowSpacing = 18;
constexpr int setPickerColumnSpacing = 8;

// The array order is the order of the segments on screen. The second value is a localization key,
// resolved when the picker is built.
constexpr std::array<std::pair<MissingCardScope, const char*>, 3> setFilterOptions{{
    {MissingCardScope::all, "sets.filter_all"},
    {MissingCardScope::owned, "sets.filter_owned"},
    {MissingCardScope::missing, "sets.filter_missing"},
}};
constexpr std::array<std::pair<CompletionMode, const char*>, 3> setModeOptions{{
    {CompletionMode::core, "sets.core"},
    {CompletionMode::full, "sets.full"},
    {CompletionMode::master, "sets.master"},
}};

// A segmented picker: the label, then one checkable segment per option, exactly one checked.
template <typename Value, std::size_t count>
QWidget* setSegmentedPicker(const char* labelKey, const char* objectName,
                            const std::array<std::pair<Value, const char*>, count>& options, QButtonGroup*& group,
                            QWidget* parent)
{
    auto* picker = new QWidget(parent);
    picker->setObjectName(QString::fromUtf8(objectName));
    picker->setAccessibleName(localizedText(labelKey));
    auto* layout = new QHBoxLayout(picker);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(desktopBrandLabel(localizedText(labelKey), TessavaneTypography::caption(),
                                        &TessavaneColor::textSecondary, picker));
    auto* segments = new QHBoxLayout();
    segments->setSpacing(0);
    // Handed back through the caller's reference, so the caller can connect to the group once this
    // returns. The picker owns it. An exclusive group keeps the user from unchecking the checked
    // segment, but it starts with none checked; the first refreshFilters() checks the model's
    // choice.
    group = new QButtonGroup(picker);
    group->setExclusive(true);
    for (const auto& [value, key] : options) {
        auto* segment = new QToolButton(picker);
        segment->setText(localizedText(key));
        segment->setCheckable(true);
        // The button id is the enum's integer value. The idClicked handlers cast it back, and
        // filterSegment() and modeSegment() look buttons up by it, so all of them must use the
        // same enum as the options table.
        group->addButton(segment, static_cast<int>(value));
        segments->addWidget(segment);
    }
    layout->addLayout(segments);
    layout->addStretch(1);
    return picker;
}

// Uses the loaded set's name as the tile's set name. Until the set is loaded, the name that
// catalogCardTileContent() chose stays.
TzCardTileContent setCardTileContent(const CatalogCardSummary& card, const std::optional<ExpansionSet>& set)
{
    TzCardTileContent content = catalogCardTileContent(card);
    if (set) {
        content.setName = set->name;
    }
    return content;
}

} // namespace

// The order matters: the model comes first because later steps read it, the actions come before
// buildToolbar(), which puts them on buttons, and the refresh calls come last because they write
// to nearly every widget built here.
SetDetailView::SetDetailView(std::optional<SetPageDependencies> dependencies, SetID setID,
                             CatalogNavigationContext navigation, QWidget* parent)
    : QWidget(parent)
    , m_dependencies(std::move(dependencies))
{
    setObjectName(QStringLiteral("setDetails.root"));
    setWindowTitle(localizedText("catalog.sets"));
    // Reads the m_dependencies member, since the parameter has already been moved from. Without
    // dependencies the model gets no services and no feedback center.
    m_model = new SetDetailViewModel(m_dependencies ? std::optional(m_dependencies->services) : std::nullopt,
                                     std::move(setID), m_dependencies ? m_dependencies->feedback : nullptr, this);
    // The baseline for followPageSize(). It has no initializer in the class, so it must be set
    // before the first cardPageChanged can arrive.
    m_persistedPageSize = m_model->cardPage().pageSize;
    // Registers nothing inside an owned subtree; holds no path, so links keep going through the inherited client.
    m_navigation = CatalogNavigationOwner::install(navigation, m_destinations, nullptr, false,
                                                   setDetailCatalogPages(m_dependencies));

    m_edit = new QAction(symbolIcon("pencil"), localizedText("sets.edit_set"), this);
    m_edit->setObjectName(QStringLiteral("setDetails.edit"));
    connect(m_edit, &QAction::triggered, this, &SetDetailView::presentEditor);
    m_resync = new QAction(symbolIcon("arrow.clockwise"), localizedText("sets.resync_from_tcgdex"), this);
    m_resync->setObjectName(QStringLiteral("setDetails.resync"));
    connect(m_resync, &QAction::triggered, this, [this] { detached(m_model->resync(), "resync the set"); });
    // The same two actions form the page's context menu.
    addAction(m_edit);
    addAction(m_resync);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildToolbar());
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(setPageHorizontalPadding, setPageVerticalPadding, setPageHorizontalPadding,
                               setPageVerticalPadding);
    column->setSpacing(setPageSpacing);
    m_summary = buildSummaryPanel();
    // The panel is built without a parent. It needs one before refreshContent() calls
    // setVisible(true), because a parentless widget would open as a window of its own.
    m_summary->setParent(body);
    column->addWidget(m_summary);
    OfflineArtworkStatusActions offlineActions;
    // The card exists from the start, but m_prefetch stays null until the first reload() reaches
    // loadOfflineArtwork(), and for good when the page has no offline artwork services. Each of
    // these callbacks therefore checks it at the time of the click.
    offlineActions.onDownload = [this] {
        if (m_prefetch) {
            m_prefetch->setShowConfirmation(true);
        }
    };
    offlineActions.onRetryFailed = [this] {
        if (m_prefetch) {
            m_prefetch->retryFailed();
        }
    };
    offlineActions.onPause = [this] {
        if (m_prefetch) {
            m_prefetch->pause();
        }
    };
    offlineActions.onResume = [this] {
        if (m_prefetch) {
            m_prefetch->resume();
        }
    };
    offlineActions.onCancel = [this] {
        if (m_prefetch) {
            m_prefetch->cancel();
        }
    };
    // The callback is set only when there is a status page to open; otherwise it stays empty.
    if (m_dependencies && m_dependencies->openDownloadStatus) {
        offlineActions.onViewProgress = [this] {
            if (m_prefetch) {
                m_prefetch->setShowDownloadStatus(true);
            }
        };
    }
    m_offlineCard = new OfflineArtworkStatusCard(std::move(offlineActions), body);
    column->addWidget(m_offlineCard);
    m_search = new ExplicitSearchField(QString(), "sets.search_in_set", std::nullopt, false, body);
    m_search->setObjectName(QStringLiteral("setDetails.search"));
    m_search->setOnSubmit([this](const QString& query) { m_model->submitSearch(query.toStdString()); });
    column->addWidget(m_search);

    // Each action ends in the model, not in the browser. The browser sees the result when a model
    // signal leads to refreshBrowser(). Capturing this is enough because the browser is a
    // descendant of the page and is destroyed with it.
    SetDetailCardBrowser::Actions actions;
    actions.selectType = [this](std::optional<std::string> typeID) { m_model->setSelectedTypeID(std::move(typeID)); };
    actions.sort = [this](SetCardSort sort) { m_model->setCardSort(sort); };
    actions.ascending = [this](bool ascending) { m_model->setCardSortAscending(ascending); };
    actions.page = [this](const PageWindow& page) { m_model->setCardPage(page); };
    actions.clearFilters = [this] { m_model->resetCardFilters(); };
    actions.cardView = [this](const CatalogCardSummary& card) { return makeCardTile(card); };
    m_browser = new SetDetailCardBrowser(std::move(actions), body);
    column->addWidget(m_browser);
    column->addStretch(1);
    outer->addWidget(new DesktopPageScroll(
        body, [] { return Theme::background(); }, false, this));

    connect(m_model, &SetDetailViewModel::contentChanged, this, &SetDetailView::refreshContent);
    connect(m_model, &SetDetailViewModel::filtersChanged, this, &SetDetailView::refreshFilters);
    connect(m_model, &SetDetailViewModel::actionStateChanged, this, &SetDetailView::refreshActions);
    // This signal also covers plain page moves, so followPageSize() first works out whether the
    // size itself changed.
    connect(m_model, &SetDetailViewModel::cardPageChanged, this, [this] {
        followPageSize();
        refreshBrowser();
    });
    // Connecting to the signals does not replay the model's present state, so the first refresh is
    // done by hand. With nothing loaded it hides the summary and shows the generic title.
    refreshContent();
    refreshFilters();
    refreshActions();
}

// A sheet that was already closed has deleted itself and cleared the QPointer, so the delete then
// acts on null and does nothing.
SetDetailView::~SetDetailView()
{
    // The sheet is a window of its own; it goes with the page.
    delete m_editor;
}

QWidget* SetDetailView::buildToolbar()
{
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("setDetails.toolbar"));
    auto* layout = new QHBoxLayout(toolbar);
    layout->setContentsMargins(setPageHorizontalPadding, 8, setPageHorizontalPadding, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    for (QAction* action : {m_edit, m_resync}) {
        auto* button = new QToolButton(toolbar);
        // The button takes its text, icon and enabled state from the action. When refreshActions()
        // disables m_resync, the toolbar button and the context menu entry are both disabled. The
        // object name is set afterwards, for example "setDetails.edit.button".
        button->setDefaultAction(action);
        button->setObjectName(action->objectName() + QStringLiteral(".button"));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        layout->addWidget(button);
    }
    return toolbar;
}

QWidget* SetDetailView::buildSummaryPanel()
{
    auto* panel = new TessavaneSurface(&TessavaneColor::surface, setSummaryRadius);
    panel->setObjectName(QStringLiteral("setDetails.summary"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(setSummaryPadding, setSummaryPadding, setSummaryPadding, setSummaryPadding);
    layout->setSpacing(setPageSpacing);
    m_header = new SetIdentityHeader(panel);
    layout->addWidget(m_header);
    m_completion = new SetCompletionPanel(panel);
    layout->addWidget(m_completion);
    layout->addWidget(buildOwnershipControls(panel));
    layout->addWidget(buildActionRow(panel));
    return panel;
}

QWidget* SetDetailView::buildOwnershipControls(QWidget* parent)
{
    m_ownership = new QWidget(parent);
    m_ownership->setObjectName(QStringLiteral("setDetails.ownershipControls"));
    // A QBoxLayout rather than a QHBoxLayout, since arrangeOwnershipControls() switches its
    // direction at run time.
    m_ownershipLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_ownership);
    m_ownershipLayout->setContentsMargins(0, 0, 0, 0);
    m_ownershipLayout->setSpacing(setPickerRowSpacing);
    m_filterPicker =
        setSegmentedPicker("collection.filters", "setDetails.filterPicker", setFilterOptions, m_filters, m_ownership);
    m_modePicker = setSegmentedPicker("intelligence.completion_mode", "setDetails.modePicker", setModeOptions, m_modes,
                                      m_ownership);
    m_ownershipLayout->addWidget(m_filterPicker);
    m_ownershipLayout->addWidget(m_modePicker);
    m_ownershipLayout->addStretch(1);
    // idClicked comes from user clicks and not from setChecked(), so refreshFilters() can check a
    // segment without sending the value back to the model and starting a loop.
    connect(m_filters, &QButtonGroup::idClicked, this,
            [this](int id) { m_model->setCardFilter(static_cast<MissingCardScope>(id)); });
    connect(m_modes, &QButtonGroup::idClicked, this,
            [this](int id) { m_model->setCompletionMode(static_cast<CompletionMode>(id)); });
    // The width that decides between row and column is that of this widget, not of the page, so
    // its own resize events are watched.
    m_ownership->installEventFilter(this);
    return m_ownership;
}

QWidget* SetDetailView::buildActionRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("setDetails.actions"));
    auto* layout = new CardDetailWrappingHStack({8, 8, HorizontalAlignment::leading}, row);
    const auto add = [&](const char* objectName, const QString& title) {
        auto* button = new TzSecondaryButton(title, std::nullopt, row);
        button->setObjectName(QString::fromUtf8(objectName));
        layout->addWidget(button);
        return button;
    };
    m_missingCards = add("setDetails.missingCards", localizedText("intelligence.missing_cards"));
    connect(m_missingCards, &QAbstractButton::clicked, this, [this] {
        // The navigation client may lack this callback; the click then does nothing. The set and
        // mode are read at the click, so the list follows the mode chosen by then.
        if (m_navigation.client.openMore) {
            // The list counts what the completion above it counts.
            m_navigation.client.openMore(
                MoreOwnedDestination::missingCards(m_model->setID(), m_model->completionMode()));
        }
    });
    m_checklist = add("setDetails.checklist", localizedText("intelligence.checklist"));
    connect(m_checklist, &QAbstractButton::clicked, this, [this] {
        if (m_navigation.client.openSetChecklist) {
            m_navigation.client.openSetChecklist(SetChecklistDestination{m_model->setID(), m_model->completionMode()});
        }
    });
    // This is just the starting title. refreshContent() swaps it for the untrack text while the
    // set is tracked.
    m_goal = add("setDetails.goal", localizedText("intelligence.track_set"));
    connect(m_goal, &QAbstractButton::clicked, this,
            [this] { detached(m_model->toggleGoal(), "toggle the set goal"); });
    return row;
}

QWidget* SetDetailView::makeCardTile(const CatalogCardSummary& card)
{
    // The id is copied into the callback because card is a reference that may be gone by the time
    // of the click. The set name is fixed when the tile is made.
    auto* link = new CatalogBrowserLink(new TzCardTile(setCardTileContent(card, m_model->set())),
                                        "sets.result_type_card", [this, id = card.id] { openCard(id); });
    link->setObjectName(QStringLiteral("set.card.") + QString::fromStdString(card.id.rawValue()));
    return link;
}

QWidget* SetDetailView::summaryPanel() const
{
    // isHidden() tells whether the panel itself was hidden, so it gives the right answer even
    // before the page is on screen. isVisible() would be false until every ancestor is shown.
    return m_summary->isHidden() ? nullptr : m_summary;
}

QAbstractButton* SetDetailView::filterSegment(MissingCardScope scope) const
{
    // Null when no segment has this id, which is why refreshFilters() tests the result before
    // using it.
    return m_filters->button(static_cast<int>(scope));
}

QAbstractButton* SetDetailView::modeSegment(CompletionMode mode) const
{
    return m_modes->button(static_cast<int>(mode));
}

SetEditorView* SetDetailView::editor() const
{
    return m_editor;
}

void SetDetailView::openCard(const CardID& card)
{
    // Recorded before the navigation call, which may hide this page; showEvent() clears it when
    // the page comes back.
    m_model->setOpenedCardID(card);
    m_navigation.client.open(CatalogBrowserDestination::card(card));
}

QCoro::Task<void> SetDetailView::reload()
{
    const QPointer<SetDetailView> self(this);
    // A counter rather than a flag, because loads can overlap. If the page is shown and the editor
    // then finishes during that load, it goes 0, 1, 2 and back to 0, and isLoading() stays true
    // until both are done.
    ++m_loadsRunning;
    auto loading = m_model->load();
    co_await loading;
    // The page may have been destroyed during the await. The counter went with it, so leaving
    // without the decrement is right.
    if (!self) {
        co_return;
    }
    // Runs after the model's load so that the set's name, when found, can title the offline
    // artwork scope.
    auto offline = loadOfflineArtwork();
    co_await offline;
    if (self) {
        --m_loadsRunning;
    }
}

QCoro::Task<void> SetDetailView::loadOfflineArtwork()
{
    if (!m_dependencies || !m_dependencies->offlineArtwork) {
        co_return;
    }
    // Made once and reused by later reloads, so the signal is connected a single time. The title
    // is also fixed here: the set's name if it is loaded, else its raw id.
    if (!m_prefetch) {
        const std::string title = m_model->set() ? m_model->set()->name : m_model->setID().rawValue();
        m_prefetch = new OfflineArtworkPrefetchViewModel(m_dependencies->offlineArtwork,
                                                         ArtworkPrefetchScope::set(m_model->setID(), title), this);
        m_confirmation = new OfflineArtworkConfirmationPresenter(m_prefetch, this);
        connect(m_prefetch, &OfflineArtworkPrefetchViewModel::changed, this, &SetDetailView::refreshOfflineArtwork);
    }
    const QPointer<OfflineArtworkPrefetchViewModel> prefetch(m_prefetch);
    auto loading = m_prefetch->loadSummary();
    co_await loading;
    // The page owns the prefetch model, so a model that is still alive after the await means that
    // this is alive too, and the member call is valid.
    if (prefetch) {
        refreshOfflineArtwork();
    }
}

void SetDetailView::refreshOfflineArtwork()
{
    if (!m_prefetch) {
        return;
    }
    // Done before the visibility test, so a pending request to open the status page is handled
    // even when the card ends up hidden. Without dependencies an empty callback is passed.
    m_prefetch->takeDownloadStatusRequest(m_dependencies ? m_dependencies->openDownloadStatus : nullptr);
    const auto& summary = m_prefetch->summary();
    const bool shown = SetDetailViewModel::showsOfflineArtworkStatus(true, m_prefetch->isRunning(), summary);
    if (!shown) {
        m_offlineCard->hide();
        return;
    }
    // The card may have to show before there is a summary, so a missing one is replaced by a
    // default summary.
    m_offlineCard->setContent({summary.value_or(ArtworkPrefetchScopeSummary{}), m_prefetch->progress(),
                               m_prefetch->downloadJob(), m_prefetch->isRunning()});
    m_offlineCard->show();
}

void SetDetailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back from the card page it pushed.
    m_model->setOpenedCardID(std::nullopt);
    // Runs on each show event, so returning from a card's page reloads the set as well. The task
    // is detached because an event handler cannot await it.
    detached(reload(), "reload the set page");
}

bool SetDetailView::eventFilter(QObject* watched, QEvent* event)
{
    // Nothing is consumed here: the event goes on to the base class, and the watched widget still
    // handles its own resize.
    if (watched == m_ownership && event->type() == QEvent::Resize) {
        arrangeOwnershipControls();
    }
    return QWidget::eventFilter(watched, event);
}

void SetDetailView::arrangeOwnershipControls()
{
    // The row needs both size hints plus the gap. With hints of 300 and 260 that is 300 + 18 + 260
    // = 578: at a width of 578 the pickers stand side by side, at 577 they stack. The test
    // compares widths alone, so a resize that changes just the height gives the same arrangement.
    const int rowWidth = m_filterPicker->sizeHint().width() + setPickerRowSpacing + m_modePicker->sizeHint().width();
    const bool row = m_ownership->width() >= rowWidth;
    m_ownershipLayout->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_ownershipLayout->setSpacing(row ? setPickerRowSpacing : setPickerColumnSpacing);
}

void SetDetailView::presentEditor()
{
    // One sheet at a time. WA_DeleteOnClose destroys a closed sheet, which resets the QPointer and
    // lets the editor open again.
    if (m_editor) {
        return;
    }
    m_model->setShowEditor(true);
    const QPointer<SetDetailView> self(this);
    // The callback handed to the sheet holds a QPointer instead of this, so a call that comes
    // after the page is gone does nothing.
    auto* sheet = new SetEditorView(
        m_dependencies ? m_dependencies->editor : std::nullopt, m_model->setID(),
        [self] {
            if (self) {
                detached(self->reload(), "reload the set page");
            }
        },
        m_dependencies ? m_dependencies->feedback : nullptr, nullptr, nullptr, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // finished is emitted whether the dialog was accepted or rejected, so the model's editor flag
    // is reset and the page reloaded after a cancel too.
    connect(sheet, &QDialog::finished, this, [this] {
        m_model->setShowEditor(false);
        detached(reload(), "reload the set page");
    });
    m_editor = sheet;
    // open() returns at once and does not wait for the sheet to close, so the cleanup has to live
    // in the finished handler above. m_editor is set first, so that editor() already knows the
    // sheet when it appears.
    sheet->open();
}

void SetDetailView::refreshContent()
{
    const auto& set = m_model->set();
    setWindowTitle(set ? QString::fromStdString(set->name) : localizedText("catalog.sets"));
    setAccessibleDescription(set ? QString::fromStdString(set->name) : QString());
    // Either part is enough to show the panel: a completion without a set still shows it, and the
    // completion block inside is hidden separately when there is none.
    m_summary->setVisible(set || m_model->completion());
    m_header->setState(set, m_model->isResyncing(), m_model->actionStatus(), m_model->actionError());
    m_completion->setVisible(m_model->completion().has_value());
    if (const auto& completion = m_model->completion()) {
        m_completion->setState(*completion, m_model->completionMode(), m_model->collection(),
                               m_model->ownedValueText());
    }
    m_goal->setText(localizedText(m_model->isTracked() ? "intelligence.untrack_set" : "intelligence.track_set"));
    refreshBrowser();
}

void SetDetailView::refreshFilters()
{
    // Writes the model's choice back to the pickers, so a filter changed from elsewhere, such as
    // the clear-filters action, is mirrored here. Checking one segment unchecks the other in its
    // exclusive group.
    if (auto* segment = filterSegment(m_model->cardFilter())) {
        segment->setChecked(true);
    }
    if (auto* segment = modeSegment(m_model->completionMode())) {
        segment->setChecked(true);
    }
    m_search->setAppliedQuery(QString::fromStdString(m_model->submittedSearchQuery()));
    m_search->setSynchronizationID(m_model->searchFieldRevision());
    // The completion is drawn for the current mode, so a change of mode has to redraw it even
    // though the completion data may be the same.
    if (const auto& completion = m_model->completion()) {
        m_completion->setState(*completion, m_model->completionMode(), m_model->collection(),
                               m_model->ownedValueText());
    }
    refreshBrowser();
}

void SetDetailView::refreshActions()
{
    // The header shows the resync state and the action's status and error along with the set, so
    // it is refreshed here without rebuilding the card browser.
    m_header->setState(m_model->set(), m_model->isResyncing(), m_model->actionStatus(), m_model->actionError());
    m_resync->setEnabled(!m_model->isResyncing());
}

void SetDetailView::refreshBrowser()
{
    // Snapshot, request and page are passed together so that the browser can match the answer to
    // its question. display() may report a corrected page through the page action, which sets it
    // on the model and can lead back here through cardPageChanged.
    m_browser->display(m_model->browseSnapshot(), m_model->browseRequest(), m_model->cardPage());
}

void SetDetailView::followPageSize()
{
    const std::int64_t size = m_model->cardPage().pageSize;
    // Moving between pages leaves the size alone and stops here. With a stored size of 50, going
    // from page 2 to 3 writes nothing, while choosing 100 updates the member and stores 100.
    if (size == m_persistedPageSize) {
        return;
    }
    // Updated before the write and even without a settings service, so the same size is not
    // handled twice.
    m_persistedPageSize = size;
    if (!m_dependencies || !m_dependencies->services.settings) {
        return;
    }
    // Fire and forget: the stored preference is all that remains of it.
    static_cast<void>(runOnWorker(
        [settings = m_dependencies->services.settings, size] { PaginationPreference::persist(size, *settings); }));
}

} // namespace tessavane
