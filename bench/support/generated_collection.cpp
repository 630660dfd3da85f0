/*
 * Builds a catalog and a collection from INSERT ... SELECT statements that count inside SQLite
 * instead of binding row by row. The catalog follows from the counter alone, the owned cards from
 * the counter or from SQLite's random(), and the stacks are built after the transaction.
 */
#include "generated_collection.h"

#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"

namespace tessavane::bench {

// Row 1 is there before the limit is tested, so a `last` of 0 still counts 1.
std::string numbersUpTo(int last)
{
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(last) + ")\n";
}

void fillGeneratedCollection(SQLiteDatabase& database, const GeneratedCollectionShape& shape)
{
    // The SQL below writes this 200 out itself, so they must change together. Card 200 is number
    // 200 of set-1, card 201 number 1 of set-2; 25,001 cards round up to 126 sets.
    constexpr int cardsPerSet = 200;
    const int sets = (shape.cards + cardsPerSet - 1) / cardsPerSet;
    const std::string cards = std::to_string(shape.cards);
    // With 25,000 cards, turns give item 25,000 to card-25000 and item 25,001 to card-1 again.
    const std::string ownedCard =
        shape.ownedInTurn ? "((i - 1) % " + cards + " + 1)" : "(abs(random()) % " + cards + " + 1)";
    database.transaction([&] {
        database.execute("INSERT INTO series (id, provider, provider_series_id, name) VALUES ('series-1', "
                         "'tcgdex', 's1', 'Series 1');");
        database.execute(numbersUpTo(sets) +
                         "INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date, "
                         "official_card_count) SELECT 'set-' || i, 'tcgdex', 'set' || i, 'series-1', 'Set ' || "
                         "i, printf('%04d-01-01', 1999 + i % 25), 200 FROM n;");
        database.execute(numbersUpTo(shape.cards) +
                         "INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, "
                         "collector_number, supertype, created_at, updated_at) SELECT 'card-' || i, 'tcgdex', "
                         "'c' || i, 'set-' || ((i - 1) / 200 + 1), 'Card ' || i, ((i - 1) % 200) + 1, "
                         "'Pokemon', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;");
        // The prefix is bound, so a quote in it cannot break the statement.
        database.run(numbersUpTo(shape.items) +
                         "INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at) SELECT "
                         "? || printf('%06d', i), 'card-' || " +
                         ownedCard +
                         ", 1 + i % 3, strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i % 90) || ' days'), "
                         "'2024-01-01T00:00:00.000Z' FROM n;",
                     bindValues(shape.itemPrefix));
    });
    // Copies written by SQL, as a file of another build holds them: their stacks are built as at launch.
    CollectionStore(database).realignCollectionStacks();
}

} // namespace tessavane::bench
