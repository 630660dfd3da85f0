/*
 * Draws the Pokédex page and its completion card on top of a view model that holds rows, search,
 * filter, sort and page window. The page starts as a header; the first show event with
 * dependencies present builds the model, the widgets and the connections, and each show event
 * starts a load. User input goes into the model, and the model's signals come back to
 * refreshState, refreshResults and the pagination model, which redraw from what the model then
 * says. Grid and empty state share one area and swap visibility. Most widget pointers stay null
 * until that first show, so code reaching them has to check or run after it.
 */
#include "features/pokedex/pokemon_list_view.h"

#include "data/repositories/catalog_repositories.h"
#include "features/card_details/catalog_destinations.h"
#include "features/pokedex/pokedex_grid_view.h"
#include "features/pokedex/pokedex_species_cards.h"
#include "foundation/localization/l10n.h"
#include "services/collection/pagination_preference.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/components/tz_progress_bar.h"
#include "ui/components/tz_search_field.h"
#include "ui/components/tz_stat_card.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/layout/adaptive_fill_width_grid.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

constexpr int pokedexPagePadding = 24;
constexpr int pokedexSectionSpacing = 18;
// Shared by the figures grid in the summary card, the species grid and its delegate. Passing the
// same value to view and delegate keeps their idea of the gap between cards in step.
constexpr int pokedexGridSpacing = 12;
constexpr int pokedexSpeciesCardHeight = 108;
constexpr int pokedexEmptyMinimumHeight = 240;

// The colour travels as a function pointer, not as a QColor, so the label code decides when to
// evaluate it.
QLabel* pokedexLine(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent)
{
    return desktopBrandLabel(text, font, color, parent);
}

// The doubled percent sign in the format prints one literal sign, so a completion of 42 reads
// "42%". The large figure and the last stat card both take their text from here and so cannot
// differ.
QString pokedexPercent(const PokemonRepresentation& representation)
{
    return QString::fromStdString(
        L10n::resolved("pokemon.completion_percent", "%lld%%", {representation.completionPercent()}));
}

} // namespace

// Builds the labels, the bar and the figures container once. Later changes go through
// setRepresentation, which needs all of them to exist and is therefore called last.
PokedexSummaryCard::PokedexSummaryCard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pokedex.summary"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto* title = pokedexLine(localizedText("pokemon.completion"), TessavaneTypography::headline(),
                              &TessavaneColor::textPrimary, this);
    title->setAccessibleDescription(QStringLiteral("heading"));
    layout->addWidget(title);
    auto* headlineRow = new QHBoxLayout();
    headlineRow->setSpacing(12);
    m_headline = pokedexLine(QString(), TessavaneTypography::title2(), &TessavaneColor::textPrimary, this);
    m_headline->setObjectName(QStringLiteral("pokedex.summary.headline"));
    headlineRow->addWidget(m_headline, 1);
    QFont percentFont = TessavaneTypography::title2();
    // setStyleHint also sets the style strategy, and its default argument would replace the one
    // the brand font carries. Passing the current strategy back changes the hint alone.
    percentFont.setStyleHint(QFont::Monospace, percentFont.styleStrategy());
    m_percent = pokedexLine(QString(), percentFont, &TessavaneColor::accent, this);
    m_percent->setObjectName(QStringLiteral("pokedex.summary.percent"));
    // Keeps the percentage on one line beside the headline, which takes the spare width through
    // its stretch of 1.
    m_percent->setWordWrap(false);
    headlineRow->addWidget(m_percent, 0, Qt::AlignRight | Qt::AlignBaseline);
    layout->addLayout(headlineRow);
    m_bar = new TzProgressBar(0, false, 12, std::string("pokemon.completion"), this);
    m_bar->setObjectName(QStringLiteral("pokedex.summary.bar"));
    layout->addWidget(m_bar);
    m_caption = pokedexLine(QString(), TessavaneTypography::callout(), &TessavaneColor::textSecondary, this);
    m_caption->setObjectName(QStringLiteral("pokedex.summary.caption"));
    layout->addWidget(m_caption);
    m_stats = new QWidget(this);
    // No member keeps the grid: it becomes the layout of m_stats, and setRepresentation finds it
    // again through m_stats->layout().
    new AdaptiveFillWidthGrid(
        {{GridColumn{GridColumn::Kind::adaptive, 160, 280, double(pokedexGridSpacing)}}, double(pokedexGridSpacing), 0},
        m_stats);
    layout->addWidget(m_stats);
    // Gives the labels and figures a first content. Passing false for hasSpecies selects the
    // no-data caption and keeps the bar from counting as complete.
    setRepresentation({}, false);
}

// Picks the caption from three cases, tested in order: no species loaded, something missing or
// nothing known, and complete. With 151 known and 149 represented, missing is 2 and the remaining
// line says 2.
QString PokedexSummaryCard::missingCaption(const PokemonRepresentation& representation, bool hasSpecies)
{
    const std::int64_t missing = representation.knownSpecies - representation.represented;
    if (!hasSpecies) {
        return localizedText("pokemon.no_data");
    }
    // A known count of 0 gives missing 0, which would otherwise fall through to the complete text.
    // More represented than known, say 152 of 151, gives -1 and does count as complete; the clamp
    // to 0 covers a negative difference when nothing is known.
    if (representation.knownSpecies < 1 || missing > 0) {
        return QString::fromStdString(L10n::Pokemon::missingRemaining(std::max<std::int64_t>(missing, 0)));
    }
    return localizedText("pokemon.complete_detail");
}

// Rewrites the whole card from one representation, so repeated calls leave nothing of the earlier
// figures behind.
void PokedexSummaryCard::setRepresentation(PokemonRepresentation representation, bool hasSpecies)
{
    const std::int64_t missing = representation.knownSpecies - representation.represented;
    m_headline->setText(
        QString::fromStdString(L10n::resolved("pokemon.represented_of", "%lld of %lld represented",
                                              {representation.represented, representation.knownSpecies})));
    m_percent->setText(pokedexPercent(representation));
    m_bar->setProgress(representation.fraction());
    // hasSpecies is needed because an empty representation, 0 of 0, also has missing below 1 and
    // would mark the bar complete.
    m_bar->setComplete(hasSpecies && missing < 1);
    m_caption->setText(missingCaption(representation, hasSpecies));

    // Kept as a member so that statValues can return the figures without reading them back from
    // the stat cards. The order must match the labels below, as the loop pairs both by index; a
    // fifth value needs a fifth label.
    m_statValues = {QString::number(representation.represented), QString::number(representation.knownSpecies),
                    QString::number(std::max<std::int64_t>(missing, 0)), pokedexPercent(representation)};
    const char* labels[] = {"collection.pokemon_represented", "pokemon.total_in_pokedex", "pokemon.missing_pokemon",
                            "collection.completion"};
    QLayout* grid = m_stats->layout();
    // takeAt hands the layout item to the caller but leaves its widget a child of m_stats. Both
    // are deleted, or old stat cards would pile up under the new ones on each refresh.
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t index = 0; index < m_statValues.size(); ++index) {
        grid->addWidget(new TzStatCard({m_statValues[index], labels[index], std::nullopt, false, true}, m_stats));
    }
}

// This and the next two accessors read the labels themselves, so they report the text on display.
QString PokedexSummaryCard::headline() const
{
    return m_headline->text();
}
QString PokedexSummaryCard::percentText() const
{
    return m_percent->text();
}
QString PokedexSummaryCard::caption() const
{
    return m_caption->text();
}
std::vector<QString> PokedexSummaryCard::statValues() const
{
    return m_statValues;
}

// The surface colour is fetched on each paint instead of being stored, so a repaint uses the
// colour that is current.
void PokedexSummaryCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTessavaneSurface(painter, QRectF(rect()), TessavaneColor::surface(), 18, false);
}

// Builds only the header and the scroll frame. The model and everything that depends on it wait
// for showEvent, so a page that is never shown loads nothing.
PokemonListView::PokemonListView(std::optional<PokedexDependencies> dependencies, CatalogNavigationContext navigation,
                                 QWidget* parent)
    : QWidget(parent)
    , m_dependencies(dependencies)
    , m_navigation(std::move(navigation))
{
    setObjectName(QStringLiteral("pokedex.page"));
    setWindowTitle(localizedText("intelligence.pokedex"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget();
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(pokedexPagePadding, pokedexPagePadding, pokedexPagePadding, pokedexPagePadding);
    m_body->setSpacing(pokedexSectionSpacing);
    m_body->addWidget(buildHeader());
    // The stretch stays last and holds the header at the top. showEvent inserts at positions 1 and
    // 2, between the header at 0 and this stretch.
    m_body->addStretch(1);
    outer->addWidget(new DesktopPageScroll(
        body, [] { return TessavaneColor::background(); }, false, this));
}

PokemonListView::~PokemonListView() = default;

QWidget* PokemonListView::buildHeader()
{
    auto* header = new QWidget();
    header->setObjectName(QStringLiteral("pokedex.header"));
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* title = pokedexLine(localizedText("intelligence.pokedex"), TessavaneTypography::title2(),
                              &TessavaneColor::textPrimary, header);
    title->setAccessibleDescription(QStringLiteral("heading"));
    layout->addWidget(title);
    layout->addWidget(pokedexLine(localizedText("pokemon.subtitle"), TessavaneTypography::body(),
                                  &TessavaneColor::textSecondary, header));
    return header;
}

// Called once from showEvent, after the model exists. It fills m_search, m_filters and m_sort,
// which the choose methods use later.
QWidget* PokemonListView::buildToolbar(QWidget* parent)
{
    auto* toolbar = new QWidget(parent);
    toolbar->setObjectName(QStringLiteral("pokedex.toolbar"));
    auto* layout = new QHBoxLayout(toolbar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_search = new TzSearchField("pokemon.search", std::nullopt, false, toolbar);
    m_search->setObjectName(QStringLiteral("pokedex.search"));
    m_search->setMinimumWidth(220);
    m_search->setMaximumWidth(360);
    m_search->setAccessibleName(localizedText("pokemon.search"));
    connect(m_search, &TzSearchField::textChanged, this, [this](const QString& text) {
        // A text equal to the model's own search text is ignored, so it causes no second page
        // sync. The setter comes before syncPage so that the page is synced against the new
        // search.
        if (m_model && text.toStdString() != m_model->searchText()) {
            m_model->setSearchText(text.toStdString());
            m_model->syncPage(true);
        }
    });
    layout->addWidget(m_search, 1);
    layout->addStretch(0);

    auto* filters = new QWidget(toolbar);
    filters->setAccessibleName(localizedText("collection.filters"));
    auto* filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->setSpacing(0);
    m_filters = new QButtonGroup(this);
    m_filters->setExclusive(true);
    for (const auto& [filter, key] : pokedexFilterLabels()) {
        auto* segment = new QToolButton(filters);
        segment->setObjectName(QStringLiteral("pokedex.filter.") + QString::fromUtf8(pokedexFilterRawValue(filter)));
        segment->setText(localizedText(key));
        segment->setCheckable(true);
        segment->setChecked(filter == PokedexFilter::all);
        // The enum value doubles as the button id: the click handler casts it back to a filter,
        // and chooseFilter looks the button up by it.
        m_filters->addButton(segment, static_cast<int>(filter));
        filterRow->addWidget(segment);
    }
    // idClicked follows clicks and not setChecked, so chooseFilter can check a button without
    // calling itself again.
    connect(m_filters, &QButtonGroup::idClicked, this,
            [this](int id) { chooseFilter(static_cast<PokedexFilter>(id)); });
    layout->addWidget(filters);

    m_sort = new QToolButton(toolbar);
    m_sort->setObjectName(QStringLiteral("pokedex.sort"));
    m_sort->setText(localizedText("collection.sort"));
    m_sort->setIcon(symbolIcon("arrow.up.arrow.down"));
    m_sort->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sort->setAccessibleName(localizedText("collection.sort"));
    m_sort->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_sort);
    // An action group is exclusive by default, so checking one sort choice unchecks the previous
    // one.
    auto* choices = new QActionGroup(menu);
    for (const auto& [sort, key] : pokedexSortLabels()) {
        QAction* action = menu->addAction(localizedText(key));
        // The raw value at the end of the object name is what chooseSort compares to find the
        // action to check.
        action->setObjectName(QStringLiteral("pokedex.sort.") + QString::fromUtf8(pokedexSortRawValue(sort)));
        action->setCheckable(true);
        action->setChecked(sort == PokedexSort::dexNumber);
        choices->addAction(action);
        // The sort is copied into the lambda because the loop variable is gone by the time the
        // action fires.
        connect(action, &QAction::triggered, this, [this, sort = sort] { chooseSort(sort); });
    }
    m_sort->setMenu(menu);
    layout->addWidget(m_sort);
    return toolbar;
}

// Serves both clicks and direct calls. Before the first show there is no model and no button
// group, so the call does nothing and the choice is not remembered.
void PokemonListView::chooseFilter(PokedexFilter filter)
{
    if (!m_model) {
        return;
    }
    // A click has already checked its button; this line matters for direct calls, which would
    // otherwise change the results but leave the old segment marked.
    if (auto* button = m_filters->button(static_cast<int>(filter))) {
        button->setChecked(true);
    }
    // Choosing the current filter again leaves the page window as it is, so the user keeps their
    // place.
    if (m_model->filter() != filter) {
        m_model->setFilter(filter);
        m_model->syncPage(true);
    }
}

// Works like chooseFilter, with the menu's check marks in place of the buttons. setChecked does
// not emit triggered, so updating the marks does not come back here.
void PokemonListView::chooseSort(PokedexSort sort)
{
    if (!m_model) {
        return;
    }
    for (QAction* action : m_sort->menu()->actions()) {
        action->setChecked(action->objectName().endsWith(QString::fromUtf8(pokedexSortRawValue(sort))));
    }
    if (m_model->sort() != sort) {
        m_model->setSort(sort);
        m_model->syncPage(true);
    }
}

void PokemonListView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs once at most: m_model is set inside and blocks a second build. Without dependencies the
    // branch is skipped and the header stays alone.
    if (m_dependencies && !m_model) {
        m_model = new PokedexViewModel(*m_dependencies, this);
        m_loading = new QProgressBar();
        m_loading->setObjectName(QStringLiteral("pokedex.loading"));
        // A range of 0 to 0 turns the bar into a busy indicator without a percentage.
        m_loading->setRange(0, 0);
        m_loading->setTextVisible(false);
        m_loading->setMinimumHeight(160);
        m_body->insertWidget(1, m_loading);

        m_content = new QWidget();
        auto* content = new QVBoxLayout(m_content);
        content->setContentsMargins(0, 0, 0, 0);
        content->setSpacing(pokedexSectionSpacing);
        m_summary = new PokedexSummaryCard(m_content);
        content->addWidget(m_summary);
        content->addWidget(buildToolbar(m_content));
        m_results = new QWidget(m_content);
        auto* results = new QVBoxLayout(m_results);
        results->setContentsMargins(0, 0, 0, 0);
        m_species = new PokedexSpeciesListModel(this);
        m_grid = new PokedexGridView({280, 360, pokedexGridSpacing, pokedexSpeciesCardHeight}, m_results);
        m_grid->setObjectName(QStringLiteral("pokedex.grid"));
        m_grid->setModel(m_species);
        // An item view takes ownership of neither its model nor its delegate. Their parents, the
        // page and the grid, free them.
        m_grid->setItemDelegate(new PokedexSpeciesDelegate(*m_species, pokedexGridSpacing, m_grid));
        connect(m_grid, &PokedexGridView::opened, this, [this](const QModelIndex& index) { openSpecies(index.row()); });
        m_emptyHolder = new QWidget(m_results);
        auto* emptyLayout = new QVBoxLayout(m_emptyHolder);
        emptyLayout->setContentsMargins(0, 0, 0, 0);
        results->addWidget(m_grid);
        results->addWidget(m_emptyHolder);
        content->addWidget(m_results);
        m_pagination = new PaginationBarModel(m_model->page(), this);
        m_bar = new TzPaginationBar(*m_pagination, m_content);
        m_bar->setObjectName(QStringLiteral("pokedex.pagination"));
        connect(m_pagination, &PaginationBarModel::windowWritten, this, [this](const PageWindow& window) {
            // The comparison has to come before setPage, after which the model's page already has
            // the new size and the two would be equal.
            const bool resized = window.pageSize != m_model->page().pageSize;
            m_model->setPage(window);
            if (resized) {
                // A new size changes how many pages there are: 151 rows make 8 pages of 20 but
                // only 4 of 50. The filtered count is therefore applied again to a copy of the
                // window, which is then written back.
                PageWindow page = m_model->page();
                page.updateTotalCount(m_model->filteredCount());
                m_model->setPage(page);
            }
        });
        // Storing the size runs detached, so the bar reacts without waiting for the write.
        m_pagination->setOnPageSizeChange(
            [this](std::int64_t size) { detached(persistPageSize(size), "store the page size of the Pokédex"); });
        content->addWidget(m_bar);
        m_body->insertWidget(2, m_content);

        // The connections are made before runLoad starts, so no signal of the first load is
        // missed. pageChanged closes the loop: whatever window the model settles on is what the
        // bar displays.
        connect(m_model, &PokedexViewModel::loadingChanged, this, &PokemonListView::refreshState);
        connect(m_model, &PokedexViewModel::rowsChanged, this, &PokemonListView::refreshState);
        connect(m_model, &PokedexViewModel::resultsChanged, this, &PokemonListView::refreshResults);
        connect(m_model, &PokedexViewModel::pageChanged, this, [this] { m_pagination->setWindow(m_model->page()); });
        connect(m_model, &PokedexViewModel::loadingChanged, this,
                [this] { m_pagination->setLoading(m_model->isLoading()); });
        // No signal has fired yet, so the first state is drawn by hand.
        refreshState();
        refreshResults();
    }
    if (m_model) {
        // Outside the build branch on purpose: showing the page again reloads into the existing
        // model and widgets.
        detached(runLoad(), "load the Pokédex");
    }
}

// Returns nothing of the load. Its outcome reaches the page through the model's signals.
QCoro::Task<void> PokemonListView::runLoad()
{
    const QPointer<PokemonListView> self(this);
    co_await m_model->load();
    if (!self) {
        co_return;
    }
}

QCoro::Task<void> PokemonListView::persistPageSize(std::int64_t size)
{
    // Without a settings repository the new size applies to this page but is not stored. The
    // worker gets this pointer and the size by value and does not touch the page.
    SettingsRepository* settings = m_dependencies ? m_dependencies->settings : nullptr;
    if (!settings) {
        co_return;
    }
    // Started before the co_await: GCC 12 may destroy a temporary of an awaited expression twice. A failed write
    // reaches the caller's log.
    auto persisting = onWorker([settings, size] { PaginationPreference::persist(size, *settings); });
    co_await persisting;
}

void PokemonListView::refreshState()
{
    // The busy bar replaces the content only while there are no rows. A reload with rows already
    // present keeps the old content on screen until new rows arrive.
    const bool loading = m_model->isLoading() && m_model->rows().empty();
    m_loading->setVisible(loading);
    m_content->setVisible(!loading);
    m_summary->setRepresentation(m_model->representation(), !m_model->rows().empty());
    refreshResults();
}

void PokemonListView::showEmpty(const std::string& titleKey, const QString& detail, const std::string& symbol)
{
    // Refreshes often lead to the same message, so an equal title and detail keep the existing
    // widget. The symbol is not compared; a new caller must not reuse both texts with another
    // symbol.
    if (m_empty && m_empty->title() == localizedText(titleKey) && m_empty->detailText() == detail) {
        showGrid(false);
        return;
    }
    // Deleting the widget also removes it from the holder's layout, and deleting null on the first
    // call does nothing.
    delete m_empty;
    m_empty = new TzEmptyState(titleKey, detail, symbol, m_emptyHolder);
    m_empty->setObjectName(QStringLiteral("pokedex.empty"));
    m_empty->setMinimumHeight(pokedexEmptyMinimumHeight);
    m_emptyHolder->layout()->addWidget(m_empty);
    showGrid(false);
}

// Feeds the visible rows to the grid, then decides between the grid and one of the empty messages.
// The order of the tests matters: a Pokédex without rows comes first, then an active search, then
// the filter.
void PokemonListView::refreshResults()
{
    if (!m_model || !m_results) {
        return;
    }
    m_species->setRows(m_model->visibleRows());
    if (m_model->rows().empty()) {
        showEmpty("pokemon.no_data", localizedText("pokemon.empty"), "list.number");
    } else if (m_model->visibleRows().empty()) {
        // The search outranks the filter. With a query and the missing filter both active, an
        // empty result says that nothing matched and not that the collection is complete.
        if (m_model->hasQuery()) {
            showEmpty("pokemon.no_search_results",
                      QString::fromStdString(L10n::resolved("sets.no_results_detail", "No results for \u201C%@\u201D.",
                                                            {m_model->searchText()})),
                      "magnifyingglass");
        } else if (m_model->filter() == PokedexFilter::represented) {
            showEmpty("pokemon.none_represented", localizedText("pokemon.none_represented_detail"), "circle");
        } else if (m_model->filter() == PokedexFilter::missing) {
            // Rows exist, no search is active and none is missing, so this empty list is good news
            // and gets the completion text.
            showEmpty("pokemon.complete_title", localizedText("pokemon.complete_detail"), "checkmark.circle");
        } else {
            showEmpty("pokemon.no_search_results", localizedText("pokemon.search"), "magnifyingglass");
        }
    } else {
        showGrid(true);
    }
}

void PokemonListView::showGrid(bool grid)
{
    m_grid->setVisible(grid);
    m_emptyHolder->setVisible(!grid);
}

// isHidden reflects an explicit hide and ignores hidden parents, so the answer is right even while
// the page itself is off screen. The same holds for the two queries below.
TzEmptyState* PokemonListView::emptyState() const
{
    return m_emptyHolder && !m_emptyHolder->isHidden() ? m_empty : nullptr;
}

bool PokemonListView::showsContent() const
{
    return m_content && !m_content->isHidden();
}

bool PokemonListView::showsLoading() const
{
    return m_loading && !m_loading->isHidden();
}

// The row counts within the rows now in the grid, not within the whole Pokédex. A row out of
// range, or a client without an openMore handler, makes the call do nothing.
void PokemonListView::openSpecies(int row)
{
    if (row < 0 || row >= m_species->rowCount() || !m_navigation.client.openMore) {
        return;
    }
    m_navigation.client.openMore(MoreOwnedDestination::pokemon(m_species->row(row).id));
}

} // namespace tessavane
