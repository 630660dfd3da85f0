/*
 * Builds the reusable pieces of the deck screens: labels, card pictures, type symbols, deck rows
 * and tiles. The helper functions create widgets under the parent passed in, and the row and tile
 * classes assemble themselves from those helpers once, in their constructors. The deck or card
 * data they show is not refreshed afterwards, so a changed deck needs a new widget. User actions
 * leave through signals or a callback, and the owner decides what they lead to. The two elevated
 * tiles share one background painter.
 */
#include "features/decks/deck_screen_widgets.h"

#include "features/artwork/catalog_image_view.h"
#include "features/artwork/catalog_image_view_configuration.h"
#include "features/decks/deck_set_line.h"
#include "features/decks/decks_dashboard_view_model.h"
#include "foundation/localization/l10n.h"
#include "foundation/time/date_display_format.h"
#include "ui/components/pokemon_type_symbol.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessavane {
namespace {

QString widgetText(std::string_view key)
{
    return localizedText(key);
}

// Callers pass one argument per placeholder, in the order of the English text: an integer for
// %lld, a string for %@.
QString widgetResolvedText(std::string_view key, std::string_view english, const std::vector<FormatArgument>& arguments)
{
    return QString::fromStdString(L10n::resolved(key, english, arguments));
}

// Has to run inside the widget's own paintEvent, since QPainter can draw on a widget only then.
// Only the rounded path is filled, so the corners outside it keep whatever lies behind the widget.
void paintDeckElevatedSurface(QWidget& widget, qreal radius)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget.rect()), radius, radius);
    painter.fillPath(path, TessavaneColor::surfaceElevated());
}

} // namespace

std::string_view deckStatusKey(BattleDeckStatus status)
{
    // There is no default case, so a compiler that checks enum switches can point out a status
    // added later. The unknown status and a value outside the enum both end at the final return.
    switch (status) {
    case BattleDeckStatus::legal:
        return "decks.legal";
    case BattleDeckStatus::incomplete:
        return "decks.incomplete";
    case BattleDeckStatus::collectionShortage:
        return "decks.collection_shortage";
    case BattleDeckStatus::illegal:
        return "decks.illegal";
    case BattleDeckStatus::rotated:
        return "decks.rotated";
    case BattleDeckStatus::unknown:
        break;
    }
    return "decks.unknown";
}

QString deckPercentText(double rate)
{
    // The share is scaled before it is rounded: 0.464 becomes 46.4, then 46, then "46%". Nothing
    // is clamped, so 1.2 gives "120%". The integer cast keeps decimals and exponents out of the
    // text.
    return QString::number(static_cast<long long>(std::round(rate * 100))) + "%";
}

QLabel* deckLabel(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent, bool wraps)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(wraps);
    // Deck and card names pass through here. Without the plain format Qt would guess, and a name
    // containing tags could be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    // The colour is handed on as a function rather than as a value, so no fixed colour is stored
    // on the label here.
    followBrandTextColor(label, color);
    return label;
}

QWidget* deckArtworkView(const CardArtworkRef& artwork, QSize size, std::shared_ptr<const CatalogImageLoading> loading,
                         QWidget* parent)
{
    auto* view = new CatalogImageView(parent, std::move(loading));
    CatalogImageViewConfiguration configuration;
    configuration.remoteURL = artwork.catalogRemoteURL;
    configuration.relativePath = artwork.catalogRelativePath;
    configuration.siblingRelativePath = artwork.siblingCatalogRelativePath;
    configuration.missingPlaceholder = artwork.missingPlaceholder;
    view->setConfiguration(std::move(configuration));
    view->setFixedSize(size);
    view->setAccessibleName({});
    // Keeps the picture out of the tab order; the surrounding row or tile carries the card's name.
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

// ---- Type symbols ----

DeckTypeSymbolRow::DeckTypeSymbolRow(std::vector<PokemonTypeClassification> types, qreal size, QWidget* parent)
    : QWidget(parent)
    , m_types(std::move(types))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QStringList names;
    // Reads the member, because the constructor parameter has already been moved from.
    for (const PokemonTypeClassification type : m_types) {
        row->addWidget(new PokemonTypeSymbol(type, size, this));
        names << QString::fromStdString(pokemonTypeAccessibilityLabel(type));
    }
    row->addStretch();
    setAccessibleName(names.join(", "));
    // A layout gives no space to a hidden widget, so a deck without types leaves no gap above its
    // name.
    setVisible(!m_types.empty());
}

// ---- Composition row ----

DeckCompositionRow::DeckCompositionRow(Content content, std::shared_ptr<const CatalogImageLoading> loading,
                                       QWidget* parent)
    : QWidget(parent)
{
    // Spare copies are cut off at the number required, and missing copies never go below zero. For
    // 3 required, owning 1 gives 1 owned and 2 missing, while owning 5 gives 3 owned and 0
    // missing.
    const std::int64_t ownedShown = std::min(content.card.quantity, content.owned);
    const std::int64_t missing = std::max<std::int64_t>(content.card.quantity - content.owned, 0);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    row->addWidget(deckArtworkView(content.artwork, QSize(44, 62), std::move(loading), this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    const QString name =
        content.card.name.empty() ? widgetText("decks.unavailable_card") : QString::fromStdString(content.card.name);
    title->addWidget(deckLabel(QString::number(content.card.quantity) + "\u00D7", TessavaneTypography::headline(),
                               &TessavaneColor::textPrimary, this));
    auto* nameLabel = deckLabel(name, TessavaneTypography::headline(), &TessavaneColor::textPrimary, this, true);
    title->addWidget(nameLabel, 1);
    // Trainer cards get no symbol even if types were passed in. For the other families only the
    // first type is drawn.
    if (content.card.family != CardFamily::trainer && !content.types.empty()) {
        title->addWidget(new PokemonTypeSymbol(content.types.front(), 16, this));
    }
    texts->addLayout(title);
    if (content.setLine && !content.setLine->empty()) {
        texts->addWidget(deckLabel(QString::fromStdString(*content.setLine), TessavaneTypography::caption(),
                                   &TessavaneColor::textSecondary, this));
    }
    texts->addWidget(deckLabel(
        widgetResolvedText("decks.row_owned_missing", "Owned %lld \u00B7 Missing %lld", {ownedShown, missing}),
        TessavaneTypography::caption(), &TessavaneColor::textSecondary, this));
    row->addLayout(texts, 1);
    setAccessibleName(accessibilityText(content));
    // The hand appears only for a line with a card ID. The clicked signal is emitted either way,
    // so the owner has to connect it by the same condition.
    setCursor(content.card.cardID ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Static, so the text can be had without building a row. It repeats the constructor's clamping and
// its fallback for a nameless card; change both together, or the spoken numbers will differ from
// the visible ones.
QString DeckCompositionRow::accessibilityText(const Content& content)
{
    const std::int64_t ownedShown = std::min(content.card.quantity, content.owned);
    const std::int64_t missing = std::max<std::int64_t>(content.card.quantity - content.owned, 0);
    const QString name =
        content.card.name.empty() ? widgetText("decks.unavailable_card") : QString::fromStdString(content.card.name);
    return QString::number(content.card.quantity) + "\u00D7 " + name + ", " +
           widgetResolvedText("decks.copies", "Required: %lld  Owned: %lld  Missing: %lld",
                              {content.card.quantity, ownedShown, missing});
}

void DeckCompositionRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Testing the position lets the user cancel a click by dragging off the row before letting go.
    // The position is in the row's own coordinates, the same as rect().
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- Saved deck tile ----

SavedDeckCard::SavedDeckCard(BattleDeckSummary deck, QWidget* parent)
    : QWidget(parent)
    , m_deck(std::move(deck))
{
    setObjectName("decks.savedDeck");
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);
    stack->addWidget(new DeckTypeSymbolRow(m_deck.identityTypes, 22, this));
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(deckLabel(QString::fromStdString(m_deck.name), TessavaneTypography::headline(),
                               &TessavaneColor::textPrimary, this, true),
                     1);
    if (m_deck.isFavorite) {
        auto* star =
            deckLabel(QStringLiteral("\u2605"), TessavaneTypography::headline(), &TessavaneColor::accent, this);
        star->setObjectName("decks.favoriteMark");
        // Gives assistive technology a word in place of the bare star character.
        star->setAccessibleName(widgetText("decks.favorite"));
        title->addWidget(star);
    }
    stack->addLayout(title);
    stack->addWidget(deckLabel(widgetText(deckFormatTitle(m_deck.formatID)), TessavaneTypography::caption(),
                               &TessavaneColor::textSecondary, this));
    // A negative total is shown as 0 cards.
    stack->addWidget(
        deckLabel(widgetResolvedText("decks.card_total", "%lld cards", {std::max<std::int64_t>(m_deck.totalCards, 0)}),
                  TessavaneTypography::caption(), &TessavaneColor::textSecondary, this));
    stack->addWidget(deckLabel(widgetResolvedText("decks.owned_and_missing", "%lld owned \u2022 %lld missing",
                                                  {m_deck.ownedCount, m_deck.missingCount}),
                               TessavaneTypography::callout(), &TessavaneColor::textSecondary, this));
    if (showsReadyToBuild()) {
        QFont font = TessavaneTypography::caption();
        font.setWeight(QFont::DemiBold);
        stack->addWidget(deckLabel(widgetText("decks.ready_to_build"), font, &TessavaneColor::success, this));
    }
    const QString date = QString::fromStdString(DateDisplayFormat::abbreviatedDate(m_deck.updatedAt));
    stack->addWidget(deckLabel(widgetResolvedText("decks.updated", "Updated %@", {date.toStdString()}),
                               TessavaneTypography::caption2(), &TessavaneColor::textMuted, this));
    setAccessibleName(QString::fromStdString(m_deck.name));
    setCursor(Qt::PointingHandCursor);
    // DeckSavedDecksCard::columns() counts on this 240 when it works out how many tiles fit side
    // by side, so the two values have to change together.
    setMinimumWidth(240);
}

bool SavedDeckCard::showsReadyToBuild() const
{
    // The missing count alone is not enough, because a deck of 0 cards also has 0 missing.
    return m_deck.missingCount == 0 && m_deck.totalCards > 0;
}

void SavedDeckCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

void SavedDeckCard::contextMenuEvent(QContextMenuEvent* event)
{
    // The tile builds no menu itself. It passes on the screen position, which is what
    // QMenu::popup() expects from the receiver.
    emit contextMenuAsked(event->globalPos());
}

void SavedDeckCard::paintEvent(QPaintEvent*)
{
    paintDeckElevatedSurface(*this, 8);
}

// ---- Build-around tile ----

DeckBuildAroundSelectedCard::DeckBuildAroundSelectedCard(const CatalogCardDetail& detail,
                                                         std::function<void()> onRemove,
                                                         std::shared_ptr<const CatalogImageLoading> loading,
                                                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName("decks.buildAroundCard");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(deckArtworkView(detail.displayArtwork(), QSize(52, 73), std::move(loading), this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(deckLabel(widgetText("decks.build_around"), TessavaneTypography::caption(),
                               &TessavaneColor::textSecondary, this));
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    const auto types = detail.primaryTypeClassifications();
    // The type list can be empty, and front() on an empty vector is undefined.
    if (!types.empty()) {
        title->addWidget(new PokemonTypeSymbol(types.front(), 18, this));
    }
    title->addWidget(deckLabel(QString::fromStdString(detail.card.name), TessavaneTypography::headline(),
                               &TessavaneColor::textPrimary, this, true),
                     1);
    texts->addLayout(title);
    if (const auto line = subtitle(detail)) {
        texts->addWidget(deckLabel(QString::fromStdString(*line), TessavaneTypography::caption(),
                                   &TessavaneColor::textSecondary, this));
    }
    auto* remove = new QPushButton(widgetText("decks.remove_build_around"), this);
    remove->setObjectName("decks.removeBuildAround");
    remove->setFlat(true);
    remove->setAccessibleName(widgetText("decks.remove_build_around"));
    // The callback is moved into the connection and lives as long as it does. An empty callback is
    // accepted and makes the button do nothing. The tile does not remove itself; it stays until
    // its owner rebuilds the content.
    connect(remove, &QPushButton::clicked, this, [onRemove = std::move(onRemove)] {
        if (onRemove) {
            onRemove();
        }
    });
    texts->addWidget(remove, 0, Qt::AlignLeft);
    row->addLayout(texts, 1);
    setAccessibleName(QString::fromStdString(detail.card.name));
}

std::optional<std::string> DeckBuildAroundSelectedCard::subtitle(const CatalogCardDetail& detail)
{
    // Gives no value when set name and collector number are both blank, and the constructor then
    // leaves the line out.
    return deckSetLine(detail.set.name, detail.card.collectorNumber);
}

void DeckBuildAroundSelectedCard::paintEvent(QPaintEvent*)
{
    paintDeckElevatedSurface(*this, 8);
}

} // namespace tessavane
