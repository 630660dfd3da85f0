/*
 * Checks that a print whose name carries a special mark is counted apart from other cards of the
 * same gameplay identity, and that an ownership snapshot looks up its count under that separate
 * identity.
 */
#include "models/decks/battle_deck.h"
#include "models/decks/deck_ownership_snapshot.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

BattleDeckCard ownershipLine(std::string name, std::int64_t quantity)
{
    BattleDeckCard line;
    // The card id must be built before name is moved from below.
    line.cardID = CardID("card." + name);
    line.gameplayIdentityID = GameplayIdentityID("gi.shared");
    line.name = std::move(name);
    line.quantity = quantity;
    return line;
}

TEST(DeckOwnershipSnapshotTest, APrintMarkedAsACardOfItsOwnCountsApartFromItsNamesake)
{
    const struct {
        const char* name;
        const char* identity;
    } cases[] = {
        {"Lysandre", "gi.shared"},     {"Professor's Research (Professor Oak)", "gi.shared"},
        {"Lysandre ◇", "gi.shared+◇"}, {"Lysandre◇", "gi.shared+◇"},
        {"Pikachu ☆", "gi.shared+☆"},  {"Mew ★", "gi.shared+★"},
        {"Pikachu δ", "gi.shared+δ"},  {"Latias ☆ δ", "gi.shared+☆δ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeckOwnershipSnapshot::ownershipIdentity(GameplayIdentityID("gi.shared"), c.name).rawValue(),
                  c.identity)
            << c.name;
    }

    DeckOwnershipSnapshot snapshot;
    snapshot.quantityByIdentity[GameplayIdentityID("gi.shared")] = 4;
    snapshot.quantityByCardID[CardID("card.Lysandre")] = 4;
    EXPECT_EQ(snapshot.owned(ownershipLine("Lysandre", 4)), 4);
    // The four plain copies do not count for the ◇ print: its identity becomes gi.shared+◇ and its
    // card id differs, and neither has a count until the next step adds one.
    EXPECT_EQ(snapshot.owned(ownershipLine("Lysandre ◇", 1)), 0);
    snapshot.quantityByIdentity[GameplayIdentityID("gi.shared+◇")] = 1;
    EXPECT_EQ(snapshot.owned(ownershipLine("Lysandre ◇", 1)), 1);
}

} // namespace
} // namespace tessavane
