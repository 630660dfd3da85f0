/*
 * Shows one card's marketplace prices, listings and search links, and redraws each part when the
 * model reports a change. The constructor builds the fixed frame of headings, filters and three
 * empty holder widgets. Coming on screen starts the model's load, whose signals then lead to
 * rebuildReferences and rebuildListings, which empty their holders and fill them from the model.
 * The filter boxes write to the model, and its signal brings the listings back redrawn, so the
 * view keeps no price data of its own.
 */
#include "features/pricing/compare_prices_view.h"

#include "features/pricing/pricing_detail_column.h"
#include "models/pricing/pricing_page_query.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/card_detail_containers.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// Every label made here wraps, so long marketplace names and condition texts grow downwards
// instead of widening the page.
QLabel* compareLabel(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    followBrandTextColor(label, color);
    return label;
}

QWidget* compareHeading(const char* key, QWidget* parent)
{
    QFont font = TessavaneTypography::title2();
    font.setBold(true);
    return compareLabel(localizedText(key), font, &TessavaneColor::textPrimary, parent);
}

// Empties a holder and gives it a fresh layout, so a rebuild can run any number of times on the
// same widget. The old layout has to go first, because a widget that still has one does not accept
// another. Deleting a layout leaves its widgets alive, so they are deleted separately. Only direct
// children are listed: each takes its own descendants with it, and a recursive list would hold
// pointers that are already deleted.
QVBoxLayout* replaceContents(QWidget* holder)
{
    delete holder->layout();
    for (QWidget* child : holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        delete child;
    }
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    return layout;
}

// Chooses the caption only; the address comes from the comparison entry. An exact match is offered
// as a view of the product, anything else as a marketplace search.
const char* linkKey(bool isExactMatch)
{
    return isExactMatch ? "pricing.view_exact" : "pricing.search_marketplace";
}

} // namespace

// Builds the frame once; later changes touch only the contents of the three holders. Nothing is
// loaded here, so the two rebuilds at the end run on an empty model and leave the holders empty
// until the page is first shown.
ComparePricesView::ComparePricesView(CardID cardID, std::optional<PricingScreenDependencies> dependencies,
                                     ExternalLinkOpener openLink, QWidget* parent)
    : QWidget(parent)
    , m_model(new ComparePricesViewModel(std::move(cardID), std::move(dependencies), this))
    , m_openLink(std::move(openLink))
{
    setObjectName(QStringLiteral("pricing.compare"));
    QVBoxLayout* layout = addPricingDetailColumn(*this);
    // The returned layout belongs to an inner column widget, not to this view, so the column is
    // the parent for everything added below.
    QWidget* column = layout->parentWidget();

    layout->addWidget(compareHeading("pricing.market_reference", column));
    m_references = new QWidget(column);
    m_references->setObjectName(QStringLiteral("pricing.compare.references"));
    layout->addWidget(m_references);
    layout->addWidget(compareHeading("pricing.current_listings", column));
    layout->addWidget(compareLabel(localizedText("pricing.listing_disclaimer"), TessavaneTypography::caption(),
                                   &TessavaneColor::textSecondary, column));
    m_raw = new QCheckBox(localizedText("pricing.filter_raw"), column);
    m_raw->setObjectName(QStringLiteral("pricing.compare.rawOnly"));
    m_graded = new QCheckBox(localizedText("pricing.filter_graded"), column);
    m_graded->setObjectName(QStringLiteral("pricing.compare.gradedOnly"));
    // The boxes are independent, not an exclusive pair, so both can be on at once; the model
    // decides what that shows.
    connect(m_raw, &QCheckBox::toggled, m_model, &ComparePricesViewModel::setShowRawOnly);
    connect(m_graded, &QCheckBox::toggled, m_model, &ComparePricesViewModel::setShowGradedOnly);
    layout->addWidget(m_raw);
    layout->addWidget(m_graded);
    m_listings = new QWidget(column);
    m_listings->setObjectName(QStringLiteral("pricing.compare.listings"));
    layout->addWidget(m_listings);
    m_searchLinks = new QWidget(column);
    m_searchLinks->setObjectName(QStringLiteral("pricing.compare.searchLinks"));
    layout->addWidget(m_searchLinks);
    layout->addStretch(1);

    connect(m_model, &ComparePricesViewModel::comparisonsChanged, this, &ComparePricesView::rebuildReferences);
    connect(m_model, &ComparePricesViewModel::listingsChanged, this, &ComparePricesView::rebuildListings);
    // A filter change alters only which listings pass, so the reference cards and search links are
    // left as they are.
    connect(m_model, &ComparePricesViewModel::filtersChanged, this, &ComparePricesView::rebuildListings);
    rebuildReferences();
    rebuildListings();
}

QString ComparePricesView::navigationTitle() const
{
    return localizedText("pricing.compare_prices");
}

// The order of the holders in this list is what gives the page order, so it has to match the order
// they were added to the column. The filter boxes are buttons to Qt too, but they sit in the
// column outside the holders and are not picked up.
std::vector<QAbstractButton*> ComparePricesView::links() const
{
    std::vector<QAbstractButton*> result;
    for (const QWidget* holder : {m_references, m_listings, m_searchLinks}) {
        for (auto* button : holder->findChildren<QAbstractButton*>()) {
            result.push_back(button);
        }
    }
    return result;
}

void ComparePricesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored, and must not start another load. The load runs detached, so the page appears at
    // once with what the model already holds and fills in later.
    if (!event->spontaneous()) {
        detached(m_model->load(), "load the price comparison");
    }
}

// The address is also stored as a property, so it can be read from the button without clicking it.
// The click handler captures copies of the opener and the address, because the string passed in
// belongs to a model entry that is gone once the rebuild ends.
QAbstractButton* ComparePricesView::linkButton(const QString& text, const std::string& url, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("url", QString::fromStdString(url));
    connect(button, &QPushButton::clicked, this,
            [opener = m_openLink, url] { openExternalLink(QUrl(QString::fromStdString(url)), opener); });
    return button;
}

// Fills two holders, the reference cards and the search-link rows, since both derive from the
// model's comparisons. They lie on either side of the listings on the page, which this leaves
// alone.
void ComparePricesView::rebuildReferences()
{
    QVBoxLayout* layout = replaceContents(m_references);
    for (const MarketplaceComparison& entry : m_model->referenceComparisons()) {
        // Created without a parent; it is handed to CardChrome once its rows are complete.
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(6);
        rows->addWidget(compareLabel(QString::fromStdString(entry.marketplace.name), TessavaneTypography::headline(),
                                     &TessavaneColor::textPrimary, content));
        // A marketplace that prices but has no stored snapshot still gets a card, with one line
        // saying so in place of the figures. The link below is added in both cases.
        if (!entry.latestSnapshot) {
            rows->addWidget(compareLabel(localizedText("card.price_unavailable"), TessavaneTypography::body(),
                                         &TessavaneColor::textSecondary, content));
        } else {
            const PriceSnapshot& snapshot = *entry.latestSnapshot;
            // The table holds pointers to the snapshot's own optional amounts, so nothing is
            // copied; they stay valid because the comparison list lives until the loop ends. The
            // order of the table is the order on the card.
            const std::pair<const char*, const std::optional<Decimal>*> figures[] = {
                {"pricing.tcgplayer_market", &snapshot.market},
                {"pricing.cardmarket_trend", &snapshot.trend},
                {"pricing.low", &snapshot.low},
                {"pricing.mid", &snapshot.mid},
                {"pricing.high", &snapshot.high}};
            for (const auto& [key, amount] : figures) {
                const auto text = PricingPageQuery::moneyText(*amount, snapshot.currency);
                // A figure without text gets no row at all. If only market and low yield text, the
                // card shows those two rows in that order.
                if (!text) {
                    continue;
                }
                auto* row = new QWidget(content);
                auto* line = new QHBoxLayout(row);
                line->setContentsMargins(0, 0, 0, 0);
                line->addWidget(
                    compareLabel(localizedText(key), TessavaneTypography::body(), &TessavaneColor::textSecondary, row));
                line->addStretch(1);
                line->addWidget(compareLabel(QString::fromStdString(*text), TessavaneTypography::body(),
                                             &TessavaneColor::textPrimary, row));
                rows->addWidget(row);
            }
        }
        // Left alignment keeps the button at its natural width; without it the layout would
        // stretch the button across the card.
        rows->addWidget(linkButton(localizedText(linkKey(entry.isExactMatch)), entry.destinationURL, content), 0,
                        Qt::AlignLeft);
        auto* card = new CardChrome(content, 12, m_references);
        card->setObjectName(QStringLiteral("pricing.compare.reference.") +
                            QString::fromStdString(entry.marketplace.code));
        layout->addWidget(card);
    }

    // A marketplace that supports both pricing and listings appears here as well as among the
    // reference cards, so its link can be on the page twice.
    QVBoxLayout* links = replaceContents(m_searchLinks);
    // Replaces the spacing of 16 set by replaceContents, as these are single lines and not cards.
    links->setSpacing(8);
    for (const MarketplaceComparison& entry : m_model->listingComparisons()) {
        auto* row = new QWidget(m_searchLinks);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(compareLabel(QString::fromStdString(entry.marketplace.name), TessavaneTypography::body(),
                                     &TessavaneColor::textPrimary, row));
        line->addStretch(1);
        auto* link = linkButton(localizedText(linkKey(entry.isExactMatch)), entry.destinationURL, row);
        link->setObjectName(QStringLiteral("pricing.compare.searchLink.") +
                            QString::fromStdString(entry.marketplace.code));
        line->addWidget(link);
        links->addWidget(row);
    }
}

// Runs for new listings and for each filter change, and draws only what passes the filters. When
// nothing passes, the holder stays empty without a message.
void ComparePricesView::rebuildListings()
{
    QVBoxLayout* layout = replaceContents(m_listings);
    for (const MarketplaceListing& listing : m_model->filteredListings()) {
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        const auto price = PricingPageQuery::moneyText(listing.askingPrice, listing.currency);
        // The price line is there for every listing, with the unavailable text standing in when
        // the amount can't be formatted. The lines after it appear only if the listing has the
        // data for them.
        rows->addWidget(compareLabel(price ? QString::fromStdString(*price) : localizedText("card.price_unavailable"),
                                     TessavaneTypography::headline(), &TessavaneColor::textPrimary, content));
        if (listing.conditionText) {
            rows->addWidget(compareLabel(QString::fromStdString(*listing.conditionText), TessavaneTypography::body(),
                                         &TessavaneColor::textSecondary, content));
        }
        if (listing.cardKind == ListingCardKind::graded) {
            rows->addWidget(compareLabel(QString::fromStdString(ComparePricesViewModel::gradingText(listing)),
                                         TessavaneTypography::body(), &TessavaneColor::accent, content));
        }
        // Unlike a reference card, a listing may come without an address, and then it gets no
        // button.
        if (listing.listingURL) {
            rows->addWidget(linkButton(localizedText("pricing.asking_price"), *listing.listingURL, content), 0,
                            Qt::AlignLeft);
        }
        auto* card = new CardChrome(content, 12, m_listings);
        // All listing cards share this name, so a lookup by name has to collect several; the
        // reference cards differ by marketplace code.
        card->setObjectName(QStringLiteral("pricing.compare.listing"));
        layout->addWidget(card);
    }
}

} // namespace tessavane
