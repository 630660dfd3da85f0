/*
 * Checks the small rules around deck records: derived totals and ids, stored names, ownership
 * lookups, battle tags as JSON, and the collapsing of several prints into one candidate per
 * gameplay identity. Collapsing works in one call on a list or page by page through a Collapser,
 * and both routes must give the same cards.
 */
#include "foundation/json/json_coding.h"
#include "models/decks/battle_deck.h"
#include "models/decks/battle_tag.h"
#include "models/decks/deck_candidate_provider.h"
#include "models/decks/deck_recommendation.h"
#include "models/decks/deck_validation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

TEST(DeckRecordsTest, DerivedValuesAndStoredNames)
{
    BattleDeck deck;
    EXPECT_EQ(deck.totalCards(), 0);
    deck.cards.resize(2);
    deck.cards[0].quantity = 3;
    deck.cards[1].quantity = 1;
    // The total adds the quantities, 3 + 1, and is not the number of lines, which is 2.
    EXPECT_EQ(deck.totalCards(), 4);

    using Kind = DeckValidationIssue::Kind;
    const DeckValidationResult result{BattleDeckStatus::incomplete,
                                      {{Kind::size, "incomplete-size", false, {}, {}},
                                       {Kind::energy, "low-energy", true, {}, {}},
                                       {Kind::recovery, "no-recovery", true, {}, {}}}};
    // The issues flagged true are the warnings, so the size issue is left out and index 1 is the
    // recovery one.
    ASSERT_EQ(result.warnings().size(), 2u);
    EXPECT_EQ(result.warnings()[1].id(), "recovery.no-recovery");
    EXPECT_EQ(result.issues[0].id(), "size.incomplete-size");

    EXPECT_EQ(battleCardRoleFromString("recovery"), BattleCardRole::recovery);
    EXPECT_EQ(battleCardRoleFromString("Recovery"), std::nullopt);
    EXPECT_EQ(allBattleCardRoles().size(), 18u);
    // The limit values have gaps: 3 names no limit, while 99 gives any.
    EXPECT_EQ(deckMissingCardLimitFromValue(3), std::nullopt);
    EXPECT_EQ(deckMissingCardLimitFromValue(99), DeckMissingCardLimit::any);
    EXPECT_EQ((DeckMissingCard{CardID("c"), GameplayIdentityID("gi.x"), "X", 3, {}, {}}.id()), "gi.x.3");
    EXPECT_EQ((DeckMissingCard{{}, {}, "Iono", 1, {}, {}}.id()), "Iono.1");

    DeckOwnershipSnapshot owned;
    owned.quantityByCardID[CardID("c")] = 2;
    owned.quantityByIdentity[GameplayIdentityID("gi.x")] = 5;
    // The identity's count of 5 is used over the card's own 2; when the identity has no count, the
    // card's 2 is the answer.
    EXPECT_EQ(owned.owned(CardID("c"), GameplayIdentityID("gi.x")), 5);
    EXPECT_EQ(owned.owned(CardID("c"), GameplayIdentityID("gi.other")), 2);
    EXPECT_EQ(owned.owned(std::nullopt, std::nullopt), 0);
    // Copies are totalled per card id; adding the identity count would give 7.
    EXPECT_EQ(owned.totalOwnedCopies(), 2);
}

TEST(DeckRecordsTest, BattleTagsTravelAsTheirExactNames)
{
    for (const auto tag : allBattleTags()) {
        EXPECT_EQ(nlohmann::json(tag).get<BattleTag>(), tag);
    }
    // This is a tag with a name of its own, not a fallback for unreadable text.
    EXPECT_EQ(nlohmann::json("unknown").get<BattleTag>(), BattleTag::unknown);
    EXPECT_THROW(nlohmann::json("").get<BattleTag>(), JSONCoding::DecodingError);
}

DeckEngineCard print(std::string card, std::string identity, std::int64_t owned, std::optional<std::string> mark = {})
{
    DeckEngineCard engineCard;
    engineCard.cardID = CardID(std::move(card));
    engineCard.identity = GameplayIdentityID(std::move(identity));
    engineCard.owned = owned;
    engineCard.regulationMark = std::move(mark);
    return engineCard;
}

TEST(DeckRecordsTest, CollapsingKeepsOnePrintPerIdentityWithTheTotalOwned)
{
    // Owned copies rank first, then a regulation mark, then the lower card id. So a-2 beats a-1
    // despite its higher id, and the id decides for c because both prints are marked and unowned.
    const auto collapsed = DeckCandidateProvider::collapsed({print("b-2", "b", 0), print("a-2", "a", 2),
                                                             print("a-1", "a", 0), print("b-1", "b", 0, "H"),
                                                             print("c-2", "c", 0, "G"), print("c-1", "c", 0, "H")});
    ASSERT_EQ(collapsed.size(), 3u);
    EXPECT_EQ(collapsed[0].cardID, CardID("a-2")) << "the owned print";
    EXPECT_EQ(collapsed[0].owned, 2);
    EXPECT_EQ(collapsed[1].cardID, CardID("b-1")) << "the marked print";
    EXPECT_EQ(collapsed[2].cardID, CardID("c-1")) << "the lower card id";
    EXPECT_EQ(DeckCandidateProvider::collapsed(collapsed), collapsed);

    // Page by page as collapsing the whole list after every page: the second page's print meets the first page's
    // total, not the representative's own copies.
    DeckCandidateProvider::Collapser pages;
    pages.add(print("a-1", "a", 1));
    pages.add(print("a-3", "a", 1));
    pages.endPage();
    // The first page left a-1 with a total of 2, so a-2 with 2 copies only ties and the lower id
    // keeps its place. Against a-1's own single copy, a-2 would have won. The final total is 2 + 2
    // = 4.
    pages.add(print("a-2", "a", 2));
    pages.endPage();
    auto wholeList = DeckCandidateProvider::collapsed({print("a-1", "a", 1), print("a-3", "a", 1)});
    wholeList.push_back(print("a-2", "a", 2));
    EXPECT_EQ(pages.cards(), DeckCandidateProvider::collapsed(wholeList));
    EXPECT_EQ(pages.cards().front().cardID, CardID("a-1"));
    EXPECT_EQ(pages.cards().front().owned, 4);
}

} // namespace
} // namespace tessavane
