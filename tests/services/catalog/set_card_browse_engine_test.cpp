/*
 * Tests how the cards of a set are searched, filtered, grouped by type and sorted, and how the
 * result is put into words. A snapshot takes the cards and a request, narrows them by text,
 * ownership and type, and returns the visible cards with sections and counts taken at different
 * stages. The sorting, number parsing and type membership behind it are also tested directly. The
 * text tests fill a snapshot by hand, so they depend on no filtering.
 */
#include "services/catalog/set_card_browse_engine.h"
#include "services/catalog/set_card_browse_texts.h"
#include "support/raw_ids.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Makes a card that differs from others only in what is passed. The fixed set and series names are
// searchable too, so a query such as "base" finds each card made here.
CatalogCardSummary browseCard(std::string id, std::string name, std::optional<std::string> number = std::nullopt)
{
    CatalogCardSummary card;
    card.id = CardID(std::move(id));
    card.name = std::move(name);
    card.collectorNumber = std::move(number);
    card.setName = "Base";
    card.seriesName = "Original";
    return card;
}

// The sort order decides where the type stands among the counts and sections; the IDs gain a
// "tcg:" prefix there.
TCGType browseType(std::string id, std::string name, std::int64_t sortOrder)
{
    TCGType type;
    type.id = TCGTypeID(std::move(id));
    type.name = std::move(name);
    type.sortOrder = sortOrder;
    return type;
}

// Writes each count as "id=count" in the order given, so one comparison checks the order as well
// as the numbers.
std::vector<std::string> countIDs(const std::vector<SetCardTypeCount>& counts)
{
    std::vector<std::string> ids;
    for (const auto& count : counts) {
        ids.push_back(count.category.id + "=" + std::to_string(count.count));
    }
    return ids;
}

TEST(SetCardBrowseEngineTest, CastsCollectorNumbersAsSqliteDoes)
{
    // An optional sign and the leading digits are read up to the first other character: "12a"
    // gives 12, while "SV001" starts with a letter and gives 0. A missing number is 0 as well, and
    // one too large for 64 bits stops at the maximum instead of wrapping.
    const std::vector<std::pair<std::optional<std::string>, std::int64_t>> cases = {
        {"001", 1},
        {"12a", 12},
        {"-5", -5},
        {"+7", 7},
        {"SV001", 0},
        {"TG05", 0},
        {" 12", 0},
        {"", 0},
        {"-", 0},
        {std::nullopt, 0},
        {"99999999999999999999", INT64_MAX},
        // A digit carrying a combining mark is no digit.
        {"1\u0301", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SetCardBrowseEngine::sqliteCastInteger(text), expected) << text.value_or("<none>");
    }
}

TEST(SetCardBrowseEngineTest, SetOrderSortsByCastValueThenTextThenID)
{
    // The number doubles as the ID, so the expected lists read as collector numbers.
    std::vector<CatalogCardSummary> cards;
    for (const char* number : {"10", "2", "1", "SV001", "TG05", "-5"}) {
        cards.push_back(browseCard(number, "Card", std::string(number)));
    }
    // The cast values are 10, 2, 1, 0, 0 and -5. SV001 and TG05 tie at 0 and are ordered by their
    // text, which puts both between -5 and 1.
    const auto sorted = SetCardBrowseEngine::sort(cards, SetCardSort::setOrder, true);
    EXPECT_EQ(testing::rawIDs(sorted), (std::vector<std::string>{"-5", "SV001", "TG05", "1", "2", "10"}));
    // Here the tie is reversed too, TG05 before SV001. The other sorts differ: their ties keep
    // ascending set order in both directions.
    const auto descending = SetCardBrowseEngine::sort(cards, SetCardSort::setOrder, false);
    EXPECT_EQ(testing::rawIDs(descending), (std::vector<std::string>{"10", "2", "1", "TG05", "SV001", "-5"}));
}

// A card without any searchable text. The set and series names have to be cleared, or a search
// could still match it through them.
CatalogCardSummary unnamedCard()
{
    auto card = browseCard("unnamed", "");
    card.setName.clear();
    card.seriesName.clear();
    return card;
}

TEST(SetCardBrowseEngineTest, SearchFoldsCaseAccentsAndPunctuation)
{
    // The last three numbers all contain 25, which shows that a query matches inside a number and
    // not only at its start.
    const std::vector<CatalogCardSummary> cards = {
        browseCard("pokemon", "Pokémon Center", "1"),
        browseCard("hooh", "Ho-Oh", "2"),
        browseCard("farfetchd", "Farfetch'd", "3"),
        browseCard("n25", "Pikachu", "25"),
        browseCard("n125", "Raichu", "125"),
        browseCard("n025", "Pichu", "025"),
        unnamedCard(),
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"pokemon", {"pokemon"}},
        {"ho oh", {"hooh"}},
        {"ho-oh", {"hooh"}},
        {"farfetchd", {"farfetchd"}},
        {"25", {"n25", "n125", "n025"}},
        // Punctuation folds to nothing and passes every card with a name.
        {"--", {"pokemon", "hooh", "farfetchd", "n25", "n125", "n025"}},
        {"  ", {"pokemon", "hooh", "farfetchd", "n25", "n125", "n025", "unnamed"}},
    };
    for (const auto& [query, expected] : cases) {
        SetCardBrowseRequest request;
        request.text = query;
        const auto result = SetCardBrowseEngine::snapshot(cards, request);
        // Only membership matters here, so both lists are sorted before they are compared.
        auto ids = testing::rawIDs(result.cards);
        auto wanted = expected;
        std::sort(ids.begin(), ids.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(ids, wanted) << query;
        EXPECT_EQ(result.searchCount, static_cast<std::int64_t>(expected.size())) << query;
        // The set count ignores the query and stays at all seven cards.
        EXPECT_EQ(result.setCount, 7);
    }
    SetCardBrowseRequest bySetName;
    bySetName.text = "base";
    // Six of the seven carry the set name "Base"; the unnamed card has none.
    EXPECT_EQ(SetCardBrowseEngine::snapshot(cards, bySetName).visibleCount, 6);
}

TEST(SetCardBrowseEngineTest, OwnershipKeepsOwnedOrMissingCards)
{
    auto owned = browseCard("owned", "A", "1");
    // The other card keeps the default quantity and so counts as missing.
    owned.ownedQuantity = 1;
    const std::vector<CatalogCardSummary> cards = {owned, browseCard("missing", "B", "2")};
    SetCardBrowseRequest request;
    request.ownership = MissingCardScope::owned;
    EXPECT_EQ(testing::rawIDs(SetCardBrowseEngine::snapshot(cards, request).cards), std::vector<std::string>{"owned"});
    request.ownership = MissingCardScope::missing;
    EXPECT_EQ(testing::rawIDs(SetCardBrowseEngine::snapshot(cards, request).cards),
              std::vector<std::string>{"missing"});
}

TEST(SetCardBrowseEngineTest, MembershipsFollowSupertypeThenTypes)
{
    // For trainers and energies the supertype wins: both cards carry the Fire type, yet neither is
    // counted as Fire.
    auto trainer = browseCard("trainer", "Potion");
    trainer.supertype = "Trainer";
    trainer.tcgTypes = {browseType("fire", "Fire", 2)};
    auto energy = browseCard("energy", "Fire Energy");
    // Capitals on purpose: the ID built from the supertype is in lower case.
    energy.supertype = "ENERGY";
    energy.tcgTypes = {browseType("fire", "Fire", 2)};
    auto dual = browseCard("dual", "Volcanion");
    // With this supertype the card is filed under its types, one membership for each.
    dual.supertype = "Pokémon";
    dual.tcgTypes = {browseType("fire", "Fire", 2), browseType("water", "Water", 3)};
    auto other = browseCard("other", "Thing");
    // Has no types, so the supertype is used. It is trimmed for the name, and also lowercased for
    // the ID.
    other.supertype = "  Other ";
    auto none = browseCard("none", "Nothing");

    const std::vector<std::pair<CatalogCardSummary, std::vector<std::string>>> cases = {
        {trainer, {"supertype:trainer"}},
        {energy, {"supertype:energy"}},
        {dual, {"tcg:fire", "tcg:water"}},
        {other, {"supertype:other"}},
        {none, {}},
    };
    for (const auto& [card, expected] : cases) {
        std::vector<std::string> ids;
        for (const auto& category : SetCardBrowseEngine::memberships(card)) {
            ids.push_back(category.id);
        }
        EXPECT_EQ(ids, expected) << card.id.rawValue();
    }
    // Far above the sort orders of the types used here, 2 and 3, so trainers come after them in
    // counts and sections.
    EXPECT_EQ(SetCardBrowseEngine::memberships(trainer).front().sortOrder, 10000);
    EXPECT_EQ(SetCardBrowseEngine::memberships(other).front().name, "Other");

    // The card of no type is counted nowhere and never breaks the grouping.
    const auto result = SetCardBrowseEngine::snapshot({trainer, energy, dual, other, none}, {});
    EXPECT_EQ(countIDs(result.typeCounts), (std::vector<std::string>{"tcg:fire=1", "tcg:water=1", "supertype:trainer=1",
                                                                     "supertype:energy=1", "supertype:other=1"}));
    // Sections list a card once, counts do not: the dual card is counted under fire and water but
    // listed under fire, so there is no water section.
    std::vector<std::string> sectionIDs;
    for (const auto& section : result.sections) {
        sectionIDs.push_back(section.category.id + ":" + std::to_string(section.cards.size()));
    }
    EXPECT_EQ(sectionIDs, (std::vector<std::string>{"tcg:fire:1", "supertype:trainer:1", "supertype:energy:1",
                                                    "supertype:other:1"}));
    // The card of no type is still visible, though the four sections hold only four cards.
    EXPECT_EQ(result.visibleCount, 5);
}

TEST(SetCardBrowseEngineTest, SelectedTypeIsLookedUpInSearchedThenOwnershipFilteredCards)
{
    auto fire = browseCard("fire", "Charmander", "1");
    fire.tcgTypes = {browseType("fire", "Fire", 2)};
    auto water = browseCard("water", "Squirtle", "2");
    water.tcgTypes = {browseType("water", "Water", 3)};
    auto grass = browseCard("grass", "Bulbasaur", "3");
    grass.tcgTypes = {browseType("grass", "Grass", 1)};
    grass.ownedQuantity = 1;
    const std::vector<CatalogCardSummary> cards = {fire, water, grass};

    // The search leaves only Charmander, but the chosen type still exists among the cards that
    // pass the ownership filter. It therefore stays selected, with a count of 0 and an empty list,
    // and the user can still see and undo the choice.
    SetCardBrowseRequest searchRemoved;
    searchRemoved.text = "charmander";
    searchRemoved.typeID = "tcg:water";
    auto result = SetCardBrowseEngine::snapshot(cards, searchRemoved);
    ASSERT_TRUE(result.selectedType);
    EXPECT_EQ(result.selectedType->id, "tcg:water");
    EXPECT_EQ(countIDs(result.typeCounts), (std::vector<std::string>{"tcg:fire=1", "tcg:water=0"}));
    EXPECT_TRUE(result.cards.empty());
    EXPECT_TRUE(result.sections.empty());

    // Grass is the only owned card, so asking for missing ones removes its type altogether. The
    // selection is dropped and the remaining cards are shown in sections, as if no type had been
    // chosen.
    SetCardBrowseRequest ownershipRemoved;
    ownershipRemoved.ownership = MissingCardScope::missing;
    ownershipRemoved.typeID = "tcg:grass";
    result = SetCardBrowseEngine::snapshot(cards, ownershipRemoved);
    EXPECT_FALSE(result.selectedType);
    EXPECT_EQ(testing::rawIDs(result.cards), (std::vector<std::string>{"fire", "water"}));
    EXPECT_EQ(result.sections.size(), 2U);

    // A chosen type gives one flat list without sections. The search count is taken before the
    // type filter and stays at 3.
    SetCardBrowseRequest selected;
    selected.typeID = "tcg:fire";
    result = SetCardBrowseEngine::snapshot(cards, selected);
    EXPECT_EQ(testing::rawIDs(result.cards), std::vector<std::string>{"fire"});
    EXPECT_TRUE(result.sections.empty());
    EXPECT_EQ(result.searchCount, 3);
}

TEST(SetCardBrowseEngineTest, DualTypedCardCountsInBothChipsAndListsUnderItsFirstType)
{
    auto dual = browseCard("dual", "Volcanion", "1");
    dual.tcgTypes = {browseType("fire", "Fire", 2), browseType("water", "Water", 3)};
    auto water = browseCard("water", "Squirtle", "2");
    water.tcgTypes = {browseType("water", "Water", 3)};
    const auto result = SetCardBrowseEngine::snapshot({dual, water}, {});
    // Water counts 2, the dual card and Squirtle, while its section below holds Squirtle alone.
    EXPECT_EQ(countIDs(result.typeCounts), (std::vector<std::string>{"tcg:fire=1", "tcg:water=2"}));
    ASSERT_EQ(result.sections.size(), 2U);
    EXPECT_EQ(testing::rawIDs(result.sections[0].cards), std::vector<std::string>{"dual"});
    EXPECT_EQ(testing::rawIDs(result.sections[1].cards), std::vector<std::string>{"water"});
}

// Missing values go last in both directions; equal keys keep ascending set order.
TEST(SetCardBrowseEngineTest, MissingValuesGoLastInBothDirections)
{
    // Letters and numbers run in parallel, so set order is a to e. Each card lacks different
    // values, to put every kind of gap into one list.
    auto standard = browseCard("a-standard", "A", "1");
    standard.availableFoilTypes = {FoilType::standard};
    standard.hp = 60;
    standard.raritySortOrder = 1;
    standard.rarityName = "Common";
    auto holo = browseCard("b-holo", "B", "2");
    holo.availableFoilTypes = {FoilType::holofoil};
    holo.hp = 120;
    // A rarity with a name but no rank: it sorts after the ranked ones when ascending and first
    // when descending, but is not treated as missing.
    holo.rarityName = "Promo";
    auto reverse = browseCard("c-reverse", "C", "3");
    reverse.availableFoilTypes = {FoilType::reverseHolofoil};
    reverse.hp = 60;
    // A rank without a name is enough to count as a rarity.
    reverse.raritySortOrder = 3;
    auto several = browseCard("d-several", "D", "4");
    // More than one foil type ranks above each single one.
    several.availableFoilTypes = {FoilType::standard, FoilType::reverseHolofoil};
    auto none = browseCard("e-none", "E", "5");
    // An empty rarity name counts as missing, just like the absent one of the card before.
    none.rarityName = "";
    // Handed over in reverse, so a sort that leaves its input alone cannot pass the ascending
    // cases.
    const std::vector<CatalogCardSummary> cards = {none, several, reverse, holo, standard};

    struct Case {
        SetCardSort sort;
        bool ascending;
        std::vector<std::string> expected;
    };
    // In the hp rows, a and c tie at 60 and keep the order a, c both ways; d and e have no hp and
    // stay at the end.
    const std::vector<Case> cases = {
        {SetCardSort::foilType, true, {"a-standard", "b-holo", "c-reverse", "d-several", "e-none"}},
        {SetCardSort::foilType, false, {"d-several", "c-reverse", "b-holo", "a-standard", "e-none"}},
        {SetCardSort::hp, true, {"a-standard", "c-reverse", "b-holo", "d-several", "e-none"}},
        {SetCardSort::hp, false, {"b-holo", "a-standard", "c-reverse", "d-several", "e-none"}},
        {SetCardSort::rarity, true, {"a-standard", "c-reverse", "b-holo", "d-several", "e-none"}},
        {SetCardSort::rarity, false, {"b-holo", "c-reverse", "a-standard", "d-several", "e-none"}},
        {SetCardSort::name, false, {"e-none", "d-several", "c-reverse", "b-holo", "a-standard"}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(testing::rawIDs(SetCardBrowseEngine::sort(cards, testCase.sort, testCase.ascending)),
                  testCase.expected)
            << toString(testCase.sort) << (testCase.ascending ? " ascending" : " descending");
    }
    // Tells whether a pair is decided by a missing value, which must not be flipped when
    // descending. Names have no such rule.
    EXPECT_TRUE(SetCardBrowseEngine::isMissingTrailing(SetCardSort::rarity, standard, none));
    EXPECT_FALSE(SetCardBrowseEngine::isMissingTrailing(SetCardSort::name, standard, none));
    EXPECT_TRUE(SetCardBrowseEngine::compareRarity(holo, none) < 0);
}

TEST(SetCardBrowseEngineTest, EqualNamesKeepAscendingSetOrderUnderDescendingSort)
{
    // Sorting ascending and then reversing would give z, y, x. The two Pikachu have to stay in
    // number order, 1 before 2, so y comes first.
    const std::vector<CatalogCardSummary> cards = {browseCard("z", "Pikachu", "2"), browseCard("y", "Pikachu", "1"),
                                                   browseCard("x", "Abra", "3")};
    EXPECT_EQ(testing::rawIDs(SetCardBrowseEngine::sort(cards, SetCardSort::name, false)),
              (std::vector<std::string>{"y", "z", "x"}));
}

TEST(SetCardBrowseTextsTest, CountLineNamesTypeAndSetCountWhenFiltered)
{
    // The label takes its form from the request, not from comparing the counts: 3 of 10 visible
    // cards still read "3 Cards" when nothing is filtered.
    SetCardBrowseSnapshot snapshot;
    snapshot.visibleCount = 3;
    snapshot.setCount = 10;
    SetCardBrowseRequest unfiltered;
    SetCardBrowseRequest searched;
    searched.text = "pika";
    SetCardBrowseRequest owned;
    owned.ownership = MissingCardScope::owned;
    EXPECT_EQ(SetCardBrowseTexts::countLabel(snapshot, unfiltered), "3 Cards");
    EXPECT_EQ(SetCardBrowseTexts::countLabel(snapshot, searched), "3 of 10 Cards");
    EXPECT_EQ(SetCardBrowseTexts::countLabel(snapshot, owned), "3 of 10 Cards");
    // With a type in front, the filtered form drops the word "Cards".
    snapshot.selectedType = SetCardTypeCategory{"tcg:fire", "Fire", 2};
    EXPECT_EQ(SetCardBrowseTexts::countLabel(snapshot, unfiltered), "Fire · 3 Cards");
    EXPECT_EQ(SetCardBrowseTexts::countLabel(snapshot, searched), "Fire · 3 of 10");
    // The stored name is not shown here; the known family in the ID supplies "Other".
    snapshot.selectedType = SetCardTypeCategory{"supertype:other", "Other stuff", 10100};
    EXPECT_EQ(SetCardBrowseTexts::countLabel(snapshot, unfiltered), "Other · 3 Cards");
}

TEST(SetCardBrowseTextsTest, CardFamiliesReadAsPrintedAndTypesAsStored)
{
    // The ID decides, not the stored name: "Pokemon" gains its accent as a supertype but stays as
    // stored under a "tcg:" ID. A family that is not known, such as mystery, keeps its stored
    // name.
    const struct {
        SetCardTypeCategory category;
        std::string shown;
    } cases[] = {
        {{"supertype:pokemon", "Pokemon", 10100}, "Pok\u00E9mon"},
        {{"supertype:trainer", "TRAINER", 10000}, "Trainer"},
        {{"supertype:energy", "Energy", 10001}, "Energy"},
        {{"supertype:mystery", "Mystery", 10100}, "Mystery"},
        {{"tcg:tcgtype.tcgdex.pokemon", "Pokemon", 3}, "Pokemon"},
        {{"tcg:tcgtype.tcgdex.darkness", "Darkness", 7}, "Darkness"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(SetCardBrowseTexts::displayName(testCase.category), testCase.shown) << testCase.category.id;
    }
}

} // namespace
} // namespace tessavane
