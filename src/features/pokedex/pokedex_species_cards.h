#pragma once

#include "models/catalog/catalog_card.h"
#include "models/collection/pokemon_collection_summary.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <vector>

namespace tessavane {

// The represented or missing mark of a species: a check or a circle and its word, green when represented.
class PokedexStatusLabel : public QWidget {
    Q_OBJECT

public:
    explicit PokedexStatusLabel(bool isRepresented, QWidget* parent = nullptr);

    bool isRepresented() const { return m_represented; }
    QString text() const;
    // Draws the mark at the top-right of `area`; gives the width it took.
    static int paint(QPainter& painter, const QRect& area, bool isRepresented);
    static QString text(bool isRepresented);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_represented;
};

// The species of one Pokédex page, for the grid.
class PokedexSpeciesListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { speciesIDRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<PokemonCollectionSummary> rows);
    const std::vector<PokemonCollectionSummary>& rows() const { return m_rows; }
    const PokemonCollectionSummary& row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Name, number, status word and owned cards, as the card is read aloud.
    static QString accessibilityText(const PokemonCollectionSummary& row);

private:
    std::vector<PokemonCollectionSummary> m_rows;
};

// Paints a species card: its number and status, its name and its owned cards, on the elevated surface.
class PokedexSpeciesDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    PokedexSpeciesDelegate(const PokedexSpeciesListModel& model, int spacing, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The whole grid cell, so the card is never drawn at the width of its text.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const PokedexSpeciesListModel& m_model;
    int m_spacing;
};

// One page of a species' cards, for the list of the species page.
class PokemonAssociatedCardsModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setCards(std::vector<CatalogCardSummary> cards);
    const CatalogCardSummary& card(int index) const { return m_cards.at(static_cast<std::size_t>(index)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<CatalogCardSummary> m_cards;
};

// Paints a card row: its name over its subtitle, and the owned badge at the trailing edge.
class PokemonAssociatedCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    PokemonAssociatedCardDelegate(const PokemonAssociatedCardsModel& model, int spacing, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The whole grid cell, as for the species cards.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const PokemonAssociatedCardsModel& m_model;
    int m_spacing;
};

} // namespace tessavane
