#pragma once

#include "data/database/sqlite_database.h"

#include <string>

namespace tessavane::bench {

// How a generated catalog and collection are laid out.
struct GeneratedCollectionShape {
    int cards = 25'000;
    int items = 100'000;
    // Copies go to cards in turn ("item-000001" to "card-1", the next to "card-2" ...), or to random cards.
    bool ownedInTurn = false;
    // Begins each copy's id: two devices with copies of their own take two prefixes.
    std::string itemPrefix = "item-";
};

// "WITH RECURSIVE n(i)" counting from 1 to `last`, to lead an INSERT ... SELECT ... FROM n.
std::string numbersUpTo(int last);

// One series ("series-1"), sets of 200 cards ("set-1", "card-1" numbered 1 to 200 ...) and the copies
// (`itemPrefix` and six digits, "item-000001" ..., one to three each, added over the last ninety days), in one
// transaction; then the copies' stacks, as a launch builds them.
void fillGeneratedCollection(SQLiteDatabase& database, const GeneratedCollectionShape& shape);

} // namespace tessavane::bench
