/*
 * Builds the species page once and then refreshes its parts from the signals of the view model.
 * Each show starts a load, whose results come back as signals that redo the title, the summary
 * card or the card list. A page chosen in the pagination bar goes to the view model first, and its
 * pageChanged then updates both the bar and the rows. The grid holds only the current page's
 * cards, while the header and the empty state go by the full count.
 */
#include "features/pokedex/pokemon_detail_view.h"

#include "data/repositories/catalog_repositories.h"
#include "features/card_details/catalog_destinations.h"
#include "features/pokedex/pokedex_grid_view.h"
#include "features/pokedex/pokedex_species_cards.h"
#include "features/pokedex/pokemon_detail_view_model.h"
#include "foundation/localization/l10n.h"
#include "services/collection/pagination_preference.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/components/tz_section_header.h"
#include "ui/components/tz_stat_card.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/layout/adaptive_fill_width_grid.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <fmt/format.h>

namespace tessavane {
namespace {

constexpr int speciesPagePadding = 24;
constexpr int speciesRowHeight = 64;
// Given to both the grid and the delegate that paints its rows, so the two stay in step.
constexpr int speciesRowSpacing = 8;

} // namespace

PokemonDetailSummaryCard::PokemonDetailSummaryCard(const PokemonCollectionSummary& coverage, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pokemon.summary"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto* identity = new QHBoxLayout();
    identity->setSpacing(8);
    if (coverage.nationalPokedexID) {
        QFont numberFont = TessavaneTypography::caption();
        numberFont.setWeight(QFont::DemiBold);
        // Padded to at least three digits: 25 reads "#025", and 1010 stays "#1010". A species
        // without a number gets no label, and the name moves to the front.
        auto* number = desktopBrandLabel(QString::fromStdString(fmt::format("#{:03d}", *coverage.nationalPokedexID)),
                                         numberFont, &TessavaneColor::accent, this);
        number->setObjectName(QStringLiteral("pokemon.summary.number"));
        number->setWordWrap(false);
        identity->addWidget(number, 0, Qt::AlignBaseline);
    }
    auto* name = desktopBrandLabel(QString::fromStdString(coverage.name), TessavaneTypography::title2(),
                                   &TessavaneColor::textPrimary, this);
    name->setObjectName(QStringLiteral("pokemon.summary.name"));
    // The stretch of 1 gives the name the spare width and keeps the status at the trailing edge.
    identity->addWidget(name, 1);
    identity->addWidget(new PokedexStatusLabel(coverage.uniqueOwned > 0, this), 0, Qt::AlignVCenter);
    layout->addLayout(identity);

    auto* stats = new QWidget(this);
    auto* grid = new AdaptiveFillWidthGrid({{GridColumn{GridColumn::Kind::adaptive, 160, 280, 12.0}}, 12, 0}, stats);
    for (const auto& stat : PokemonDetailPresentation::stats(coverage)) {
        const QString value = QString::fromStdString(stat.value);
        grid->addWidget(new TzStatCard({value, stat.labelKey, std::nullopt, false, true}, stats));
        // Keeps the label as text in the language of the moment the card is built, while the stat
        // card itself is given the key.
        m_stats.emplace_back(value, localizedText(stat.labelKey));
    }
    layout->addWidget(stats);
}

void PokemonDetailSummaryCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTessavaneSurface(painter, QRectF(rect()), TessavaneColor::surface(), 18, false);
}

// Creates the view model, lays out the parts that stay for the life of the page and connects the
// signals. The summary card and the section header are not made here but by the refresh methods,
// which replace them on each call.
PokemonDetailView::PokemonDetailView(PokemonID pokemonID, std::optional<PokemonCollectionSummary> coverage,
                                     std::optional<PokedexDependencies> dependencies,
                                     CatalogNavigationContext navigation, QWidget* parent)
    : QWidget(parent)
    , m_dependencies(dependencies)
    , m_navigation(std::move(navigation))
    , m_model(new PokemonDetailViewModel(std::move(pokemonID), std::move(coverage), dependencies, this))
{
    setObjectName(QStringLiteral("pokemon.detail"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget();
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(speciesPagePadding, speciesPagePadding, speciesPagePadding, speciesPagePadding);
    m_body->setSpacing(18);

    m_section = new QWidget(body);
    auto* section = new QVBoxLayout(m_section);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(12);
    m_rows = new PokemonAssociatedCardsModel(this);
    m_cards = new PokedexGridView({std::nullopt, std::nullopt, speciesRowSpacing, speciesRowHeight}, m_section);
    m_cards->setObjectName(QStringLiteral("pokemon.cards"));
    m_cards->setModel(m_rows);
    m_cards->setItemDelegate(new PokemonAssociatedCardDelegate(*m_rows, speciesRowSpacing, m_cards));
    // The index counts within the current page, which is also how openCard() looks the card up.
    connect(m_cards, &PokedexGridView::opened, this, [this](const QModelIndex& index) { openCard(index.row()); });
    m_pagination = new PaginationBarModel(m_model->page(), this);
    m_bar = new TzPaginationBar(*m_pagination, m_section);
    m_bar->setObjectName(QStringLiteral("pokemon.pagination"));
    // Only the view model is written here. The bar and the rows follow from its pageChanged, which
    // is sent only for a window that differs, so the two cannot keep triggering each other.
    connect(m_pagination, &PaginationBarModel::windowWritten, this,
            [this](const PageWindow& window) { m_model->setPage(window); });
    m_pagination->setOnPageSizeChange([this](std::int64_t size) {
        detached(persistPageSize(size), "store the page size of the Pokédex species page");
    });
    m_empty = new TzEmptyState("pokemon.no_associated_cards", localizedText("pokemon.empty"), "rectangle.portrait",
                               m_section);
    m_empty->setObjectName(QStringLiteral("pokemon.empty"));
    m_empty->setMinimumHeight(180);
    section->addWidget(m_cards);
    section->addWidget(m_bar);
    section->addWidget(m_empty);
    m_body->addWidget(m_section);
    // Takes the height left over, so a short page stays at the top.
    m_body->addStretch(1);
    outer->addWidget(new DesktopPageScroll(
        body, [] { return TessavaneColor::background(); }, false, this));

    connect(m_model, &PokemonDetailViewModel::speciesChanged, this, &PokemonDetailView::refreshTitle);
    // The title falls back on the summary's name while no species is known, so a new summary can
    // change it too.
    connect(m_model, &PokemonDetailViewModel::summaryChanged, this, &PokemonDetailView::refreshTitle);
    connect(m_model, &PokemonDetailViewModel::summaryChanged, this, &PokemonDetailView::refreshSummary);
    connect(m_model, &PokemonDetailViewModel::cardsChanged, this, &PokemonDetailView::refreshCards);
    // A new page or page size changes which cards are shown, so the rows are cut again along with
    // the bar's window.
    connect(m_model, &PokemonDetailViewModel::pageChanged, this, [this] {
        m_pagination->setWindow(m_model->page());
        refreshCards();
    });
    // No signal has been sent yet, so the first state is drawn by hand. Coverage given by the
    // opener is therefore on screen before any read has finished.
    refreshTitle();
    refreshSummary();
    refreshCards();
}

PokemonDetailView::~PokemonDetailView() = default;

void PokemonDetailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Detached because an event handler cannot wait for the reads. Showing the page again reads
    // everything anew.
    detached(runLoad(), "load the Pokédex species page");
}

QCoro::Task<void> PokemonDetailView::runLoad()
{
    const QPointer<PokemonDetailView> self(this);
    co_await m_model->load();
    if (!self) {
        co_return;
    }
}

QCoro::Task<void> PokemonDetailView::persistPageSize(std::int64_t size)
{
    // Without dependencies or settings the size still applies to this page but is not stored.
    SettingsRepository* settings = m_dependencies ? m_dependencies->settings : nullptr;
    if (!settings) {
        co_return;
    }
    // Started before the co_await: GCC 12 may destroy a temporary of an awaited expression twice. A failed write
    // reaches the caller's log.
    auto persisting = onWorker([settings, size] { PaginationPreference::persist(size, *settings); });
    co_await persisting;
}

void PokemonDetailView::refreshTitle()
{
    setWindowTitle(QString::fromStdString(m_model->title()));
}

void PokemonDetailView::refreshSummary()
{
    // The card takes its coverage only in its constructor, so a change means a new card. Deleting
    // the old one also takes it out of the layout, and the null keeps summaryCard() from returning
    // a dead pointer when there is no summary now.
    delete m_summary;
    m_summary = nullptr;
    if (const auto& summary = m_model->summary()) {
        m_summary = new PokemonDetailSummaryCard(*summary);
        // Position 0 keeps the summary above the card section; the insert also gives the card its
        // parent.
        m_body->insertWidget(0, m_summary);
    }
}

void PokemonDetailView::refreshCards()
{
    // All cards of the species, not just this page's: with 60 cards and 25 to a page, the header
    // says 60 and the grid gets at most 25.
    const auto count = static_cast<std::int64_t>(m_model->cards().size());
    delete m_header;
    m_header = TzSectionHeader::withVerbatimAccessory(
        LocalizableResource{"pokemon.associated_cards"},
        QString::fromStdString(L10n::resolved("sets.card_count", "%lld Cards", {count})), m_section);
    m_header->setObjectName(QStringLiteral("pokemon.cardsHeader"));
    // The cast relies on the constructor having given m_section a QVBoxLayout. Position 0 puts the
    // new header back above the grid, where the deleted one was.
    static_cast<QVBoxLayout*>(m_section->layout())->insertWidget(0, m_header);
    m_rows->setCards(m_model->pageCards());
    const bool hasCards = count > 0;
    m_cards->setVisible(hasCards);
    m_bar->setVisible(hasCards);
    m_empty->setVisible(!hasCards);
}

TzEmptyState* PokemonDetailView::emptyState() const
{
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false while
    // the page as a whole is not shown, and the answer would then be wrong.
    return m_empty->isHidden() ? nullptr : m_empty;
}

void PokemonDetailView::openCard(int row)
{
    // The model is read with a checked at(), which throws for a bad row, so rows outside the
    // current page are dropped here.
    if (row < 0 || row >= m_rows->rowCount()) {
        return;
    }
    const CardID& card = m_rows->card(row).id;
    // The opener may supply its own way to open a card; without one, the general navigation gets a
    // card destination.
    if (m_navigation.client.openCard) {
        m_navigation.client.openCard(card);
    } else {
        m_navigation.client.open(CatalogBrowserDestination::card(card));
    }
}

} // namespace tessavane
