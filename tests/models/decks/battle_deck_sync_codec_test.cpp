/*
 * Checks how deck cards become JSON text and come back, and how a received sync record turns into
 * a deck. Encoding is pinned to the exact text, with keys in alphabetical order, so a renamed or
 * reordered key fails the test. Decoding gives up on the whole list when one element is
 * unreadable.
 */
#include "models/decks/battle_deck_sync_codec.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

BattleDeckSyncCard pikachuLine()
{
    BattleDeckSyncCard card;
    card.id = "line-1";
    card.quantity = 2;
    card.roles = {"primaryAttacker"};
    card.gameplayIdentityID = "identity-1";
    card.catalog.cardID = "base1-58";
    card.catalog.cardName = "Pikachu";
    return card;
}

TEST(BattleDeckSyncCodecTest, CardsKeepTheirWireKeysAndComeBackWhole)
{
    const auto text = BattleDeckSyncCodec::encodedCards({pikachuLine()});
    EXPECT_EQ(text, R"([{"catalog":{"cardID":"base1-58","cardName":"Pikachu"},"gameplayIdentityID":"identity-1",)"
                    R"("id":"line-1","quantity":2,"roles":["primaryAttacker"]}])");
    const auto decoded = BattleDeckSyncCodec::decodedCards(text);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded.front(), pikachuLine());
}

TEST(BattleDeckSyncCodecTest, OneUnreadableElementReadsAsNoLines)
{
    // In the first text only the second element is bad, with its quantity as a string, yet the
    // good first element is dropped too.
    const std::vector<std::string> unreadable{
        R"([{"id":"a","quantity":1,"roles":[],"catalog":{}},{"id":"b","quantity":"1","roles":[],"catalog":{}}])",
        R"([{"id":"a","quantity":1,"roles":[7],"catalog":{}}])",
        R"([{"id":"a","quantity":1,"roles":[],"catalog":{"cardID":3}}])",
        R"({"id":"a"})",
        "not json",
    };
    for (const auto& text : unreadable) {
        EXPECT_TRUE(BattleDeckSyncCodec::decodedCards(text).empty()) << text;
    }
}

TEST(BattleDeckSyncCodecTest, ReceivedDeckReadsItsFieldsWithTheirDefaults)
{
    PersonalSyncRecord record;
    record.recordName = "deck-1";
    // No formatID is given, so the deck takes standard; the source text unknown becomes manual,
    // and 1 reads as true. The absent cards field gives an empty list.
    record.fields = {{"name", "Sparks"}, {"source", "unknown"}, {"archetypeID", ""}, {"isFavorite", "1"}};
    const auto deck = BattleDeckSyncCodec::receivedDeck(record);
    EXPECT_EQ(deck.id, BattleDeckID("deck-1"));
    EXPECT_EQ(deck.name, "Sparks");
    EXPECT_EQ(deck.formatID, BattleFormatID("standard"));
    EXPECT_EQ(deck.source, BattleDeckSource::manual);
    EXPECT_FALSE(deck.archetypeID);
    EXPECT_TRUE(deck.isFavorite);
    EXPECT_TRUE(deck.cards.empty());
}

} // namespace
} // namespace tessavane
