#pragma once

#include "models/catalog/card_artwork_ref.h"
#include "models/catalog/catalog_card.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/decks/battle_deck.h"

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QBoxLayout;

namespace tessavane {

class CatalogImageLoading;

// The localization key of a deck status.
std::string_view deckStatusKey(BattleDeckStatus status);
// A share from 0 to 1 as a whole percentage, halves away from zero: 0.125 gives "13%".
QString deckPercentText(double rate);
// A label in a text style and brand colour, wrapping when asked.
QLabel* deckLabel(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent, bool wraps = false);
// A card picture of the given size from an artwork reference; hidden from accessibility.
QWidget* deckArtworkView(const CardArtworkRef& artwork, QSize size, std::shared_ptr<const CatalogImageLoading> loading,
                         QWidget* parent);

// A row of type symbols, read as one element naming the types; nothing when there are none.
class DeckTypeSymbolRow : public QWidget {
    Q_OBJECT

public:
    DeckTypeSymbolRow(std::vector<PokemonTypeClassification> types, qreal size, QWidget* parent = nullptr);

    const std::vector<PokemonTypeClassification>& types() const { return m_types; }

private:
    std::vector<PokemonTypeClassification> m_types;
};

// One line of a recommended deck: thumbnail, copies and name, the first type, the set line and the owned and
// missing copies.
class DeckCompositionRow : public QWidget {
    Q_OBJECT

public:
    struct Content {
        BattleDeckCard card;
        std::vector<PokemonTypeClassification> types;
        std::optional<std::string> setLine;
        CardArtworkRef artwork;
        std::int64_t owned = 0;
    };

    DeckCompositionRow(Content content, std::shared_ptr<const CatalogImageLoading> loading, QWidget* parent = nullptr);

    // "3× Charizard, Required: 3  Owned: 1  Missing: 2".
    static QString accessibilityText(const Content& content);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The tile of one saved deck.
class SavedDeckCard : public QWidget {
    Q_OBJECT

public:
    explicit SavedDeckCard(BattleDeckSummary deck, QWidget* parent = nullptr);

    const BattleDeckSummary& deck() const { return m_deck; }
    // Shown only for a deck of at least one card with none missing.
    bool showsReadyToBuild() const;

signals:
    void clicked();
    void contextMenuAsked(QPoint globalPosition);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    BattleDeckSummary m_deck;
};

// The card the next deck is built around, with a button that drops it.
class DeckBuildAroundSelectedCard : public QWidget {
    Q_OBJECT

public:
    DeckBuildAroundSelectedCard(const CatalogCardDetail& detail, std::function<void()> onRemove,
                                std::shared_ptr<const CatalogImageLoading> loading, QWidget* parent = nullptr);

    static std::optional<std::string> subtitle(const CatalogCardDetail& detail);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tessavane
