/*
 * Checks the value types behind the evolution browser: how card records, stages and family
 * evaluations compare, what a stage counts as owned, which cards a family still lacks, and how
 * choices and pages are read. Stages come from stageOf, which numbers its cards from card.1 afresh
 * on each call, so separate stages share identifiers and equal arguments give equal stages. The
 * tests keep no state between them.
 */
#include "evolution_test_cards.h"
#include "models/evolution/evolution_browser_records.h"
#include "models/evolution/user_evolution_chain.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::evolutionCard;

TEST(EvolutionRecordsTest, TextsAreEqualWhenCanonicallyEquivalentAndEveryFieldCounts)
{
    auto composed = evolutionCard("card.1", "pokemon.national.669", "Flab\u00e9b\u00e9");
    // One name uses the single code point U+00E9, the other an e followed by the combining accent
    // U+0301, so a byte comparison would tell them apart. Records that compare equal must also
    // hash alike, or an unordered container would hold both.
    auto decomposed = composed;
    decomposed.name = "Flabe\u0301be\u0301";
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(std::hash<EvolutionCardRecord>{}(composed), std::hash<EvolutionCardRecord>{}(decomposed));

    // The names already count as equal here, so only this flag can cause the inequality.
    decomposed.anchorsScope = false;
    EXPECT_NE(composed, decomposed);
}

TEST(EvolutionRecordsTest, StageLabelFollowsDepth)
{
    EXPECT_EQ(EvolutionStageLabel::basic(), EvolutionStageLabel::stage(0));
    EXPECT_TRUE(EvolutionStageLabel::basic().isBasic());
    EXPECT_NE(EvolutionStageLabel::stage(2), EvolutionStageLabel::stage(1));
}

// Each pair is one card: whether it is multi-species, then its owned quantity. The representative
// is the first card whatever its kind, so {{true, 4}} gives a stage that has a representative but
// no card that counts as owned.
EvolutionStagePresentation stageOf(std::vector<std::pair<bool, std::int64_t>> multiAndOwned,
                                   bool withRepresentative = true)
{
    std::vector<EvolutionCardRecord> cards;
    int index = 0;
    for (const auto& [multi, owned] : multiAndOwned) {
        auto card = evolutionCard("card." + std::to_string(++index), "pokemon.national.25", "Pikachu");
        card.isMultiSpecies = multi;
        card.ownedQuantity = owned;
        cards.push_back(card);
    }
    std::optional<EvolutionCardRecord> representative;
    if (withRepresentative && !cards.empty()) {
        representative = cards.front();
    }
    return EvolutionStagePresentation({}, cards, representative);
}

TEST(EvolutionBrowserRecordsTest, OnlySingleSpeciesCardsOwnAStage)
{
    const auto multiOnly = stageOf({{true, 3}});
    EXPECT_TRUE(multiOnly.singleSpeciesCards().empty());
    EXPECT_FALSE(multiOnly.isOwned());
    EXPECT_EQ(multiOnly.ownedQuantity(), 0);

    // The 5 sits on a multi-species card and is left out, and the -1 does not lower the total: the
    // result is 2, where a plain sum over the three single-species cards would give 1.
    const auto mixed = stageOf({{false, 2}, {false, 0}, {false, -1}, {true, 5}});
    EXPECT_EQ(mixed.singleSpeciesCards().size(), 3u);
    EXPECT_TRUE(mixed.isOwned());
    EXPECT_EQ(mixed.ownedQuantity(), 2);
}

TEST(EvolutionBrowserRecordsTest, MissingWishlistCardsAreTheUnownedStagesRepresentativesWithRepeats)
{
    EvolutionFamilyEvaluation evaluation;
    const auto first = stageOf({{false, 0}});
    // Stages one and four are unowned and give card.1 each. The second has no representative and
    // gives nothing, the third is unowned because its only card is multi-species, and the fifth is
    // owned. That leaves three entries, with the repeats kept.
    evaluation.stages = {first, stageOf({{false, 0}}, false), stageOf({{true, 4}}), first, stageOf({{false, 1}})};
    EXPECT_EQ(evaluation.missingWishlistCardIDs(),
              (std::vector<CardID>{CardID("card.1"), CardID("card.1"), CardID("card.1")}));

    EvolutionFamilyEvaluation other = evaluation;
    EXPECT_EQ(evaluation, other);
    other.emphasizedSpeciesIDs.insert(PokemonID("pokemon.national.25"));
    EXPECT_NE(evaluation, other);
    // Stages compare by the records they show, wherever those are kept.
    EXPECT_EQ(stageOf({{false, 2}}), stageOf({{false, 2}}));
    EXPECT_NE(stageOf({{false, 2}}), stageOf({{false, 3}}));
}

TEST(EvolutionBrowserRecordsTest, ArtworkMatchesOnlyIdentifiersThatReadBackFromTheirPaths)
{
    // The prefix is matched with its case, a slash is refused at the start, middle or end, and
    // "card." with nothing after it still matches.
    const std::pair<const char*, bool> cases[] = {
        {"card.", true},
        {"card.tcgdex.base1-4", true},
        {"Card.tcgdex.base1-4", false},
        {"card.a/b", false},
        {"card.a/", false},
        {"/card.a", false},
        {"pokemon.card", false},
    };
    for (const auto& [id, expected] : cases) {
        EXPECT_EQ(EvolutionArtworkIdentity::matchesDisplayedCard(evolutionCard(id, "", "X")), expected) << id;
    }
}

TEST(EvolutionBrowserRecordsTest, ChoicesReadOnlyTheirExactRawValues)
{
    EXPECT_EQ(evolutionChoice<EvolutionSort>("setOrder"), EvolutionSort::setOrder);
    EXPECT_FALSE(evolutionChoice<EvolutionSort>("SetOrder"));
    EXPECT_FALSE(evolutionChoice<EvolutionSort>(" setOrder"));
    EXPECT_FALSE(evolutionChoice<EvolutionSort>(""));
    EXPECT_EQ(evolutionChoiceRawValue(EvolutionOwnershipFilter::missingMembers), "missingMembers");
    EXPECT_EQ(allEvolutionChoices<EvolutionBrowseScope>(),
              (std::vector<EvolutionBrowseScope>{EvolutionBrowseScope::allCatalog, EvolutionBrowseScope::collection,
                                                 EvolutionBrowseScope::wishlist}));
    EXPECT_EQ(EvolutionBrowserQuery{}, EvolutionBrowserQuery{});
}

TEST(EvolutionChainPageTest, PagesCountFromOneAndAnEmptyListHasOneEmptyPage)
{
    // Page 3 of nothing falls back to page 1. A range of 0 to 0 says that no item is shown, while
    // the page count stays at 1.
    const auto empty = EvolutionChainPage<int>::make({}, 3, 25);
    EXPECT_EQ(empty.pageCount, 1);
    EXPECT_EQ(empty.page, 1);
    EXPECT_EQ(empty.rangeStart, 0);
    EXPECT_EQ(empty.rangeEnd, 0);
    EXPECT_TRUE(empty.items.empty());

    const std::vector<int> items{1, 2, 3, 4, 5, 6, 7};
    // Seven items in threes make pages of 3, 3 and 1. Request 9 is lowered to page 3, which holds
    // only the seventh item, so the range, counted from one, starts and ends at 7.
    const auto last = EvolutionChainPage<int>::make(items, 9, 3);
    EXPECT_EQ(last.page, 3);
    EXPECT_EQ(last.pageCount, 3);
    EXPECT_EQ(last.rangeStart, 7);
    EXPECT_EQ(last.rangeEnd, 7);
    EXPECT_EQ(last.items, std::vector<int>{7});
    // A page below the first is raised to page 1.
    EXPECT_EQ(EvolutionChainPage<int>::make(items, 0, 3).items, (std::vector<int>{1, 2, 3}));
}

TEST(UserEvolutionChainTest, SlotsAndMessageKeys)
{
    EXPECT_EQ(UserEvolutionChainError(UserEvolutionChainError::Kind::missingStage).messageKey(),
              "evolution.stage_required");
    EXPECT_EQ(UserEvolutionChainError(UserEvolutionChainError::Kind::crossSet).messageKey(), "evolution.cross_set");
}

} // namespace
} // namespace tessavane
