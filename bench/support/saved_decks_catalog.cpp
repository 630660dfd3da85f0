/*
 * Builds the deck benchmarks' database in the constructor: the catalog first, then the Standard
 * deck picked from it by query, then the owned copies and the remaining decks. The later steps
 * select from the cards table, so the catalog has to be stored before them.
 */
#include "saved_decks_catalog.h"

#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "data/stores/decks/deck_store.h"
#include "real_catalog.h"

#include <string>
#include <vector>

namespace tessavane::bench {
namespace {

BattleDeck deckOf(const std::string& id, const std::vector<std::string>& cards, std::int64_t copies)
{
    BattleDeck deck;
    deck.id = BattleDeckID(id);
    deck.name = id;
    deck.formatID = BattleFormatID("standard");
    for (std::size_t index = 0; index < cards.size(); ++index) {
        BattleDeckCard line;
        // The index keeps line ids distinct ("deck-7.0", "deck-7.1") even if a card comes twice.
        line.id = BattleDeckCardID(id + "." + std::to_string(index));
        line.cardID = CardID(cards[index]);
        line.quantity = copies;
        deck.cards.push_back(line);
    }
    return deck;
}

} // namespace

DeckCatalog::DeckCatalog()
    : ScratchDatabase("decks")
{
    const auto catalog = readFullCatalog();
    // Without the catalog the schema is there but no rows are added, and both ids keep their
    // defaults.
    if (!catalog) {
        return;
    }
    storeCatalogCardByCard(*database, *catalog);
    present = true;
    DeckStore store(*database);
    // Fifteen Standard prints of distinct identities, four copies each.
    const auto standard = database->query(
        "SELECT MIN(c.id) FROM cards c JOIN regulation_marks rm ON rm.id = c.regulation_mark_id\n"
        "JOIN card_gameplay_identities gi ON gi.card_id = c.id WHERE UPPER(rm.code) IN ('I', 'J', 'K')\n"
        "GROUP BY gi.identity_id ORDER BY MIN(c.id) LIMIT 15;",
        {}, [](SQLiteStatement& row) { return row.text(0).value_or(""); });
    store.upsertBattleDeck(deckOf("standard-deck", standard, 4), false);
    standardDeck = BattleDeckID("standard-deck");
    // The lowest id of the chosen prints, so the probe card is in the Standard deck.
    probeCard = CardID(standard.front());

    database->transaction([&] {
        // Quantities cycle with the rowid: 3 gives 1, 4 gives 2, 5 gives 3.
        database->run("INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at)\n"
                      "SELECT 'owned-' || id, id, 1 + rowid % 3, 'x', 'x' FROM cards ORDER BY rowid LIMIT ?;",
                      bindValues(std::int64_t{ownedCards}));
        const auto spread = database->query("SELECT id FROM cards ORDER BY rowid;", {},
                                            [](SQLiteStatement& row) { return row.text(0).value_or(""); });
        // Starts at 1 because the Standard deck already counts as one of the fifty.
        for (int deck = 1; deck < savedDecks; ++deck) {
            std::vector<std::string> cards;
            for (int line = 0; line < 15; ++line) {
                cards.push_back(spread[(static_cast<std::size_t>(deck) * 977 + line * 131) % spread.size()]);
            }
            store.upsertBattleDeck(deckOf("deck-" + std::to_string(deck), cards, 4), false);
        }
    });
}

} // namespace tessavane::bench
