/*
 * Supplies the models and delegates that show species and a Pokémon's associated cards as painted
 * grid cells, plus the status label. Each model swaps its whole vector inside a reset and answers
 * data() with display and accessibility text. The delegates take only the row number from the
 * index and read the record straight from their model. A grid cell includes the gap after the
 * card, so size hints report the full cell while painting works on the cell less that gap. The
 * status label's static paint function serves both its own widget and the species delegate, so the
 * two look alike.
 */
#include "features/pokedex/pokedex_species_cards.h"

#include "features/pokedex/pokedex_presentation.h"
#include "features/pokedex/pokemon_detail_view_model.h"
#include "foundation/localization/l10n.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QListView>
#include <QPainter>

namespace tessavane {
namespace {

// Species cells use this padding and the line spacing below it; associated card cells use the
// smaller cardRowPadding. A species card 108 pixels high keeps 68 for its content.
constexpr int speciesCardPadding = 20;
constexpr int speciesCardSpacing = 8;
constexpr int cardRowPadding = 12;

// The font arrives by value, so the weight changes on a copy and not on the caller's font.
QFont speciesFont(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

// A list in icon mode draws each item at its size hint inside its grid cell.
QSize pokedexGridCellSize(const QStyleOptionViewItem& option, const QSize& fallback)
{
    // The cast gives null when the option has no widget or the widget is not a list view, and a
    // list without a grid has an invalid grid size; both cases use the fallback.
    if (const auto* view = qobject_cast<const QListView*>(option.widget); view && view->gridSize().isValid()) {
        return view->gridSize();
    }
    return fallback;
}

// Takes the gap off the right and bottom edges only: a grid cell 212 wide with spacing 12 holds a
// card 200 wide. The spacing must equal the one PokedexGridView added to its grid size, or cards
// and gaps no longer add up to the cell.
QRect speciesCell(const QStyleOptionViewItem& option, int spacing)
{
    return option.rect.adjusted(0, 0, -spacing, -spacing);
}

void paintSpeciesSurface(QPainter& painter, const QStyleOptionViewItem& option, const QRect& cell)
{
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const bool focused = option.state.testFlag(QStyle::State_HasFocus);
    // The half-pixel inset puts the shape's edge on pixel centres, where an outline one pixel wide
    // fills whole pixels instead of straddling two.
    paintTessavaneSurface(painter, QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5),
                          hovered ? TessavaneColor::hoverSurface() : TessavaneColor::surfaceElevated(), 12, focused);
}

} // namespace

PokedexStatusLabel::PokedexStatusLabel(bool isRepresented, QWidget* parent)
    : QWidget(parent)
    , m_represented(isRepresented)
{
    setObjectName(QStringLiteral("pokedex.status"));
    // The word is painted rather than held by a child label, so assistive technology gets it from
    // this name.
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString PokedexStatusLabel::text(bool isRepresented)
{
    return localizedText(isRepresented ? "pokemon.represented" : "pokemon.missing_from_collection");
}

QString PokedexStatusLabel::text() const
{
    return text(m_represented);
}

// Draws the icon and word against the top right corner of the area and returns the width used, so
// that a caller can keep its own text clear. It leaves the painter's font and pen changed; callers
// set theirs again afterwards.
int PokedexStatusLabel::paint(QPainter& painter, const QRect& area, bool isRepresented)
{
    const QFont font = speciesFont(TessavaneTypography::caption2(), QFont::DemiBold);
    const QFontMetrics metrics(font);
    const QString word = text(isRepresented);
    // The icon is as tall as a line of the caption font, while the word uses caption2. The species
    // delegate sets its number in the same semibold caption font, so icon and number share one
    // line height.
    const int icon = QFontMetrics(speciesFont(TessavaneTypography::caption(), QFont::DemiBold)).height();
    const int width = icon + 4 + metrics.horizontalAdvance(word);
    const QColor color = isRepresented ? TessavaneColor::success() : TessavaneColor::textMuted();
    // QRect::right() is the last pixel inside, hence the 1: an area covering pixels 0 to 99 and a
    // width of 40 give a box from 60 to 99.
    const QRect box(area.right() - width + 1, area.top(), width, std::max(icon, metrics.height()));
    painter.drawPixmap(box.left(), box.top(),
                       symbolPixmap(isRepresented ? "checkmark.circle.fill" : "circle", icon, color));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(box.left() + icon + 4, box.top(), width - icon - 4, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, word);
    return width;
}

// Repeats the fonts and the gap of 4 from paint(), and must change with them or the label is cut
// off. The extra pixel is slack, which falls on the left because painting aligns right.
QSize PokedexStatusLabel::sizeHint() const
{
    const QFontMetrics metrics(speciesFont(TessavaneTypography::caption2(), QFont::DemiBold));
    const int icon = QFontMetrics(speciesFont(TessavaneTypography::caption(), QFont::DemiBold)).height();
    return {icon + 4 + metrics.horizontalAdvance(text()) + 1, std::max(icon, metrics.height())};
}

void PokedexStatusLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, rect(), m_represented);
}

void PokedexSpeciesListModel::setRows(std::vector<PokemonCollectionSummary> rows)
{
    // The swap has to stay between the two reset calls so that views drop their indexes and reread
    // the rows. PokedexGridView also recomputes its height on this signal.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int PokedexSpeciesListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QString PokedexSpeciesListModel::accessibilityText(const PokemonCollectionSummary& row)
{
    // Uses the same test as the painted status, so the spoken and visible states agree. The
    // arguments fill the four places in order: name, number, status and owned count.
    const std::string status = PokedexStatusLabel::text(row.uniqueOwned > 0).toStdString();
    return QString::fromStdString(L10n::resolved("pokemon.accessibility_row", "%@, %@, %@, %@",
                                                 {row.name, PokedexPresentation::dexText(row.nationalPokedexID), status,
                                                  L10n::Pokemon::cardsOwned(row.uniqueOwned)}));
}

QVariant PokedexSpeciesListModel::data(const QModelIndex& index, int role) const
{
    // A row past the end gives an empty value before row() is reached.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto& summary = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(summary.name);
    case Qt::AccessibleTextRole:
    // The tooltip carries the full name, which the cell may have shortened.
    case Qt::ToolTipRole:
        return accessibilityText(summary);
    case speciesIDRole:
        return QString::fromStdString(summary.id.rawValue());
    default:
        return {};
    }
}

// The delegate refers to the model without owning it, so the model must live as long as painting
// can happen.
PokedexSpeciesDelegate::PokedexSpeciesDelegate(const PokedexSpeciesListModel& model, int spacing, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_spacing(spacing)
{
}

QSize PokedexSpeciesDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return pokedexGridCellSize(option, option.rect.size());
}

void PokedexSpeciesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    // The index row is used directly as a position in m_model, so the view must show that model
    // itself; a sorting or filtering proxy would make the positions disagree.
    const auto& row = m_model.row(index.row());
    const QRect cell = speciesCell(option, m_spacing);
    // The view shares this painter among its items, so font, pen and render hint changes must be
    // undone by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintSpeciesSurface(*painter, option, cell);
    const QRect content =
        cell.adjusted(speciesCardPadding, speciesCardPadding, -speciesCardPadding, -speciesCardPadding);

    const QFont dexFont = speciesFont(TessavaneTypography::caption(), QFont::DemiBold);
    // The status comes first because its width limits the number: content 160 wide and a status of
    // 90 leave 62 after the gap of 8. The font and pen are set after it because it changes both.
    const int statusWidth = PokedexStatusLabel::paint(*painter, content, row.uniqueOwned > 0);
    painter->setFont(dexFont);
    painter->setPen(TessavaneColor::accent());
    const int lineHeight = QFontMetrics(dexFont).height();
    painter->drawText(QRect(content.left(), content.top(), content.width() - statusWidth - 8, lineHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QString::fromStdString(PokedexPresentation::dexText(row.nationalPokedexID)));

    const QFont nameFont = TessavaneTypography::headline();
    const QFontMetrics nameMetrics(nameFont);
    const int nameTop = content.top() + lineHeight + speciesCardSpacing;
    const QRect nameRect(content.left(), nameTop, content.width(), nameMetrics.height());
    painter->setFont(nameFont);
    painter->setPen(TessavaneColor::textPrimary());
    // The shortening must measure with the font that is drawn, or a long name could still run past
    // the padding.
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(QString::fromStdString(row.name), Qt::ElideRight, content.width()));

    const QFont ownedFont = TessavaneTypography::caption();
    painter->setFont(ownedFont);
    painter->setPen(TessavaneColor::textSecondary());
    painter->drawText(QRect(content.left(), nameRect.bottom() + speciesCardSpacing, content.width(),
                            QFontMetrics(ownedFont).height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QString::fromStdString(L10n::Pokemon::cardsOwned(row.uniqueOwned)));
    painter->restore();
}

void PokemonAssociatedCardsModel::setCards(std::vector<CatalogCardSummary> cards)
{
    // References obtained earlier into the card list do not survive this replacement.
    beginResetModel();
    m_cards = std::move(cards);
    endResetModel();
}

int PokemonAssociatedCardsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cards.size());
}

QVariant PokemonAssociatedCardsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto& shown = card(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(shown.name);
    // The braces are needed because a case below may not jump over the initialisation of a local
    // variable.
    case Qt::AccessibleTextRole: {
        QString text = QString::fromStdString(shown.name + ", " + PokemonDetailPresentation::subtitle(shown));
        // Quantities below 1 add nothing; a quantity of 2 appends the badge text followed by "2".
        if (shown.ownedQuantity >= 1) {
            text += ", " + localizedText("search.owned_badge") + " " + QString::number(shown.ownedQuantity);
        }
        return text;
    }
    default:
        return {};
    }
}

PokemonAssociatedCardDelegate::PokemonAssociatedCardDelegate(const PokemonAssociatedCardsModel& model, int spacing,
                                                             QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_spacing(spacing)
{
}

QSize PokemonAssociatedCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return pokedexGridCellSize(option, option.rect.size());
}

void PokemonAssociatedCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    // As with the species cells, the index row must be a position in this very model.
    const auto& card = m_model.card(index.row());
    const QRect cell = speciesCell(option, m_spacing);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintSpeciesSurface(*painter, option, cell);
    QRect content = cell.adjusted(cardRowPadding, cardRowPadding, -cardRowPadding, -cardRowPadding);

    // The badge is drawn before the texts because it narrows the space they are shortened to;
    // without one they get the full content width.
    if (const auto badge = PokemonDetailPresentation::ownedBadge(card.ownedQuantity)) {
        QFont badgeFont = TessavaneTypography::body();
        // setStyleHint() resets the style strategy unless it is passed, so the current one is
        // handed back. The hint matters only when the font family itself cannot be matched.
        badgeFont.setStyleHint(QFont::Monospace, badgeFont.styleStrategy());
        const QString text = QString::fromStdString(*badge);
        const int width = QFontMetrics(badgeFont).horizontalAdvance(text);
        painter->setFont(badgeFont);
        painter->setPen(TessavaneColor::accent());
        painter->drawText(QRect(content.right() - width + 1, content.top(), width, content.height()),
                          Qt::AlignRight | Qt::AlignVCenter, text);
        // With a right edge of 287 and a badge 30 wide, the badge covers 258 to 287 and the texts
        // end at 249, leaving 8 pixels free.
        content.setRight(content.right() - width - 8);
    }
    const QFont nameFont = TessavaneTypography::headline();
    const QFontMetrics nameMetrics(nameFont);
    painter->setFont(nameFont);
    painter->setPen(TessavaneColor::textPrimary());
    painter->drawText(QRect(content.left(), content.top(), content.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(QString::fromStdString(card.name), Qt::ElideRight, content.width()));
    const QFont subtitleFont = TessavaneTypography::caption();
    const QFontMetrics subtitleMetrics(subtitleFont);
    painter->setFont(subtitleFont);
    painter->setPen(TessavaneColor::textSecondary());
    // The subtitle starts 4 pixels below the name's line and is shortened to the same width, so it
    // clears the badge too.
    painter->drawText(
        QRect(content.left(), content.top() + nameMetrics.height() + 4, content.width(), subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(QString::fromStdString(PokemonDetailPresentation::subtitle(card)), Qt::ElideRight,
                                   content.width()));
    painter->restore();
}

} // namespace tessavane
