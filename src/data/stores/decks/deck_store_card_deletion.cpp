/*
 * Keeps deck lines valid when a card is about to be deleted or replaced by another. Both public
 * paths run in one transaction: they repoint the lines of the old card, gather the decks
 * concerned, and then stamp and enqueue those decks for sync. Lines that end up in the same slot
 * of a deck are merged, so no copies are lost.
 */
#include "data/database/sqlite_in_list.h"
#include "data/database/statement_values.h"
#include "data/stores/decks/deck_store.h"

#include <algorithm>

namespace tessavane {

void DeckStore::releaseCardsForDeletion(const std::vector<CardID>& doomed)
{
    if (doomed.empty()) {
        return;
    }
    m_db.transaction([&] {
        const SQLiteInList doomedList(doomed);
        std::vector<BattleDeckID> touched;
        for (const auto& card : doomed) {
            const auto remaining = m_db.queryOne(
                std::string("SELECT other.card_id FROM card_gameplay_identities own\n"
                            "JOIN card_gameplay_identities other ON other.identity_id = own.identity_id\n"
                            "WHERE own.card_id = ? AND other.card_id NOT IN ") +
                    std::string(SQLiteInList::sql) + "\nORDER BY other.card_id LIMIT 1;",
                bindValues(card, doomedList), [](SQLiteStatement& row) { return CardID(row.text(0).value_or("")); });
            repointLines(card, remaining, touched);
        }
        enqueueTouchedDecks(std::move(touched));
    });
}

void DeckStore::moveDeckLines(const CardID& source, const CardID& target)
{
    m_db.transaction([&] {
        std::vector<BattleDeckID> touched;
        repointLines(source, target, touched);
        enqueueTouchedDecks(std::move(touched));
    });
}

// A line keeps its identity wherever it goes, so copy limits and ownership still count it once its card is gone; a
// missing identity and an empty one are the same slot.
void DeckStore::repointLines(const CardID& source, const std::optional<CardID>& target,
                             std::vector<BattleDeckID>& touched)
{
    struct Line {
        std::string id;
        BattleDeckID deck;
        std::optional<std::string> identity;
        std::int64_t quantity = 0;
    };
    const auto lines =
        m_db.query("SELECT id, deck_id, gameplay_identity_id, quantity FROM battle_deck_cards WHERE card_id = ?\n"
                   "ORDER BY deck_id, display_order, id;",
                   bindValues(source), [](SQLiteStatement& row) {
                       return Line{row.text(0).value_or(""), BattleDeckID(row.text(1).value_or("")), row.text(2),
                                   row.optionalInt64(3).value_or(1)};
                   });
    for (const auto& line : lines) {
        // Looked up afresh for each line, because earlier passes change the table. If a deck has
        // two source lines of one identity, with 2 and 1 copies, the first moves to the target and
        // the second then finds it there, giving one line of 3.
        const auto slot = m_db.queryOne(
            "SELECT id FROM battle_deck_cards WHERE deck_id = ? AND id <> ? AND COALESCE(gameplay_identity_id, '') = "
            "COALESCE(?, '') AND COALESCE(card_id, '') = COALESCE(?, '') LIMIT 1;",
            bindValues(line.deck, line.id, line.identity, target),
            [](SQLiteStatement& row) { return row.text(0).value_or(""); });
        if (slot) {
            m_db.run("UPDATE battle_deck_cards SET quantity = quantity + ? WHERE id = ?;",
                     bindValues(line.quantity, *slot));
            m_db.run("DELETE FROM battle_deck_cards WHERE id = ?;", bindValues(line.id));
        } else {
            m_db.run("UPDATE battle_deck_cards SET card_id = ? WHERE id = ?;", bindValues(target, line.id));
        }
        touched.push_back(line.deck);
    }
}

void DeckStore::enqueueTouchedDecks(std::vector<BattleDeckID> touched)
{
    // A deck is noted once per moved line. Sorting puts equal ids side by side, as std::unique
    // needs, so each deck is stamped and enqueued once.
    std::sort(touched.begin(), touched.end(),
              [](const BattleDeckID& a, const BattleDeckID& b) { return a.rawValue() < b.rawValue(); });
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const auto& deck : touched) {
        m_db.run("UPDATE battle_decks SET updated_at = ?, field_modified_at = ? WHERE id = ?;",
                 bindValues(ISO8601::nowString(), ISO8601::nowString(), deck));
        enqueueBattleDeck(deck);
    }
}

} // namespace tessavane
