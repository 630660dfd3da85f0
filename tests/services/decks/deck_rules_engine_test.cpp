/*
 * Checks the deck validator by the issue codes it reports, their order and the status that follows
 * from them, and then the sentences made from those issues. The fixture tests write decks to a
 * catalog database and read them back, so that the lines carry catalog data; the other tests fill
 * the lines by hand to control one property at a time. Most tests drop warnings or issues about
 * deck size first, since those would hide the rule being tested. The sentence tests pass the
 * validation result on together with the same deck and format, because the text needs the lines
 * that the issues refer to.
 */
#include "data/database/statement_values.h"
#include "data/stores/decks/deck_store.h"
#include "data/support/catalog_fixture.h"
#include "services/decks/deck_issue_texts.h"
#include "services/decks/deck_rules_engine.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {
namespace {

// Cards of a Standard season: name, supertype, stage, mark, own standard legality.
constexpr char deckRulesCards[] = R"SQL(
INSERT INTO regulation_marks (id, code, name) VALUES ('reg.i', 'I', 'I');
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, supertype, stage,
                   regulation_mark_id, standard_legal, is_hydrated, created_at, updated_at) VALUES
    ('rules.pidgey', 'test', 'p1', 'set.tcgdex.sv01', 'Pidgey', '1', 'Pokemon', 'Basic', 'reg.i', NULL, 1, 'x', 'x'),
    ('rules.ball', 'test', 'p2', 'set.tcgdex.sv01', 'Nest Ball', '2', 'Trainer', NULL, 'reg.i', NULL, 1, 'x', 'x'),
    ('rules.ball-reprint', 'test', 'p3', 'set.tcgdex.sv03', 'Nest Ball', '3', 'Trainer', NULL, 'reg.i', NULL, 1, 'x', 'x'),
    ('rules.stretcher', 'test', 'p4', 'set.tcgdex.sv01', 'Night Stretcher', '4', 'Trainer', NULL, 'reg.i', NULL, 1, 'x', 'x'),
    ('rules.fire', 'test', 'p5', 'set.tcgdex.sv01', 'Basic Fire Energy', '5', 'Energy', NULL, NULL, 1, 1, 'x', 'x'),
    ('rules.zapdos', 'test', 'p6', 'set.tcgdex.sv01', 'Zapdos', '6', 'Pokemon', 'Basic', 'reg.h', NULL, 1, 'x', 'x'),
    ('rules.retrieval', 'test', 'p7', 'set.tcgdex.base1', 'Energy Retrieval', '7', 'Trainer', NULL, NULL, 0, 1, 'x', 'x'),
    ('rules.catcher', 'test', 'p8', 'set.tcgdex.sv01', 'Prime Catcher ACE SPEC', '8', 'Trainer', NULL, 'reg.i', NULL, 1, 'x', 'x'),
    ('rules.greninja', 'test', 'p9', 'set.tcgdex.sv01', 'Radiant Greninja', '9', 'Pokemon', 'Basic', 'reg.i', NULL, 1, 'x', 'x'),
    ('rules.charizard', 'test', 'p10', 'set.tcgdex.sv01', 'Radiant Charizard', '10', 'Pokemon', 'Basic', 'reg.i', NULL, 1, 'x', 'x');
)SQL";

// One deck entry as a test writes it. The card id is a plain pointer, so it has to refer to a
// string that outlives the table, as the literals here do.
struct Line {
    const char* card;
    std::int64_t quantity;
};

class DeckRulesEngineTest : public ::testing::Test {
protected:
    // The catalog and store members are ready before this body runs. The card rows go in first,
    // and the two printings of Nest Ball are then given one identity, so their copies count
    // together whichever printing a deck uses.
    DeckRulesEngineTest()
    {
        db().execute(deckRulesCards);
        for (const auto* print : {"rules.ball", "rules.ball-reprint"}) {
            m_store.rememberGameplayIdentity(CardID(print), GameplayIdentityID("gi.nest-ball"));
        }
    }

    SQLiteDatabase& db() { return m_fixture.database(); }

    // The deck as stored and read back, so its lines carry the catalog's marks, legality and identities.
    BattleDeck storedDeck(const std::vector<Line>& lines)
    {
        BattleDeck deck;
        // Raising the counter first gives "deck-1", "deck-2" and so on. One test stores many decks
        // in the same database, and a repeated id would make them share a record.
        deck.id = BattleDeckID("deck-" + std::to_string(++m_decks));
        deck.name = "Rules";
        deck.formatID = BattleFormatID("standard");
        for (std::size_t index = 0; index < lines.size(); ++index) {
            BattleDeckCard line;
            // Position makes the id unique within the deck and the deck id makes it unique across
            // decks, as in "deck-1.0" for the first line. Ownership issues use this id in their
            // code.
            line.id = BattleDeckCardID(deck.id.rawValue() + "." + std::to_string(index));
            line.cardID = CardID(lines[index].card);
            line.quantity = lines[index].quantity;
            // The inserted card row names no role, so the line brings its own.
            if (std::string_view(lines[index].card) == "rules.stretcher") {
                line.roles = {BattleCardRole::recovery};
            }
            deck.cards.push_back(line);
        }
        m_store.upsertBattleDeck(deck, false);
        // The deck just written is read back at once, and the dereference relies on that.
        // Returning the local deck instead would lose the marks, legality and identities filled in
        // from the catalog.
        return *m_store.battleDeck(deck.id);
    }

    // "rotated.<rules.zapdos>" with the card's identity in place of its name.
    std::string resolvedCode(const std::string& code)
    {
        // Codes about the whole deck, such as "oversize", have no bracket and pass through
        // unchanged.
        const auto open = code.find('<');
        if (open == std::string::npos) {
            return code;
        }
        // The closing bracket must be the last character. In "rotated.<rules.zapdos>" the bracket
        // opens at 8 and the length is 22, so 22 - 8 - 2 = 12 characters remain, which is
        // "rules.zapdos".
        const auto card = code.substr(open + 1, code.size() - open - 2);
        return code.substr(0, open) +
               m_store.gameplayIdentityID(CardID(card)).value_or(GameplayIdentityID("")).rawValue();
    }

    // Returned by value, so a test may change a rule on its copy without touching the stored
    // format.
    BattleFormat standard() { return *m_store.battleFormat(BattleFormatID("standard")); }

private:
    testing::CatalogFixture m_fixture;
    // Bound to the fixture's database, so it must be declared after the fixture: members are built
    // in this order and destroyed in reverse.
    DeckStore m_store{m_fixture.database()};
    int m_decks = 0;
};

// The three fixed lines hold 12 cards, so 48 energy makes a full deck of 60. A case that adds
// cards takes as many off the energy, as in 47 energy and one extra.
std::vector<Line> legalDeck(std::int64_t energy, std::vector<Line> extra = {})
{
    std::vector<Line> lines{{"rules.pidgey", 4}, {"rules.ball", 4}, {"rules.stretcher", 4}, {"rules.fire", energy}};
    lines.insert(lines.end(), extra.begin(), extra.end());
    return lines;
}

TEST_F(DeckRulesEngineTest, StandardDecksOfRealCardRows)
{
    // The last two members have defaults, so most rows stop after the codes. The codes are listed
    // in the order in which the validator must report them.
    struct Case {
        const char* name;
        std::vector<Line> lines;
        BattleDeckStatus status;
        std::vector<std::string> blockingCodes;
        const char* formatID = "standard";
        bool basicEnergyUnlimited = true;
    };
    // Apart from the size cases, the lists come to 60 cards so that size adds no issue. A rotated
    // card alone gives the rotated status, but a fifth Nest Ball beside it makes the deck illegal,
    // though both codes are reported. Three copies of one printing and two of the other also make
    // five. Lacking a Basic is reported as blocking at 60 cards, while at 40 the size code stands
    // alone and the deck counts as incomplete.
    const std::vector<Case> cases{
        {"legal", legalDeck(48), BattleDeckStatus::legal, {}},
        {"59 cards", legalDeck(47), BattleDeckStatus::incomplete, {"incomplete-size"}},
        {"61 cards", legalDeck(49), BattleDeckStatus::illegal, {"oversize"}},
        {"rotated print", legalDeck(47, {{"rules.zapdos", 1}}), BattleDeckStatus::rotated, {"rotated.<rules.zapdos>"}},
        {"rotated and over the limit",
         {{"rules.pidgey", 4}, {"rules.ball", 5}, {"rules.stretcher", 4}, {"rules.fire", 46}, {"rules.zapdos", 1}},
         BattleDeckStatus::illegal,
         {"rotated.<rules.zapdos>", "copy-limit.<rules.ball>"}},
        {"unmarked set not in standard",
         legalDeck(47, {{"rules.retrieval", 1}}),
         BattleDeckStatus::illegal,
         {"illegal.<rules.retrieval>"}},
        {"unmarked set in unlimited",
         legalDeck(47, {{"rules.retrieval", 1}}),
         BattleDeckStatus::legal,
         {},
         "unlimited"},
        {"basic energy limited",
         legalDeck(48),
         BattleDeckStatus::illegal,
         {"copy-limit.<rules.fire>"},
         "standard",
         false},
        {"two prints of one identity",
         {{"rules.pidgey", 4},
          {"rules.ball", 3},
          {"rules.ball-reprint", 2},
          {"rules.stretcher", 4},
          {"rules.fire", 47}},
         BattleDeckStatus::illegal,
         {"copy-limit.<rules.ball>"}},
        {"40 cards without a Basic",
         {{"rules.ball", 4}, {"rules.stretcher", 4}, {"rules.fire", 32}},
         BattleDeckStatus::incomplete,
         {"incomplete-size"}},
        {"60 cards without a Basic",
         {{"rules.ball", 4}, {"rules.stretcher", 4}, {"rules.fire", 52}},
         BattleDeckStatus::illegal,
         {"no-basic"}},
        {"two ACE SPEC", legalDeck(46, {{"rules.catcher", 2}}), BattleDeckStatus::illegal, {"ace-spec-limit"}},
        {"two Radiant",
         legalDeck(46, {{"rules.greninja", 1}, {"rules.charizard", 1}}),
         BattleDeckStatus::illegal,
         {"radiant-limit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Wrapping the literal in a string compares the text; two plain character pointers would
        // be compared by address. Standard comes from the database and the other format from the
        // built-in fallback.
        auto format = c.formatID == std::string("standard") ? standard()
                                                            : BattleFormatRules::fallback(BattleFormatID(c.formatID));
        // Set for each case on a local copy, so the row that limits basic energy does not affect
        // the others. With the limit on, the 48 Fire Energy break the copy limit.
        format.basicEnergyUnlimited = c.basicEnergyUnlimited;
        const auto result = DeckRulesEngine().validate(storedDeck(c.lines), format);
        std::vector<std::string> blocking;
        for (const auto& issue : result.issues) {
            // Warnings are left out, so a row needs to list only what blocks the deck.
            if (!issue.isWarning) {
                blocking.push_back(issue.code);
            }
        }
        std::vector<std::string> expected;
        for (const auto& code : c.blockingCodes) {
            expected.push_back(resolvedCode(code));
        }
        // Compares whole vectors: an extra code, a repeated one or a change of order fails the
        // case.
        EXPECT_EQ(blocking, expected);
        EXPECT_EQ(result.status, c.status);
        // Stricter than the filter above: here even a warning would fail. The counts come from 4
        // Pidgey, 4 Nest Ball plus 4 Night Stretcher, and 48 energy, 60 in all.
        if (c.name == std::string("legal")) {
            EXPECT_TRUE(result.issues.empty());
            EXPECT_EQ(result.pokemonCount, 4);
            EXPECT_EQ(result.trainerCount, 8);
            EXPECT_EQ(result.energyCount, 48);
        }
    }
}

TEST_F(DeckRulesEngineTest, AFullDeckShortOnlyOfOwnedCopiesIsACollectionShortage)
{
    DeckOwnershipSnapshot owned;
    // Three copies against the four in the deck. Pidgey is the first line, so its shortage is
    // expected as the first issue.
    owned.quantityByCardID[CardID("rules.pidgey")] = 3;
    const auto full = storedDeck(legalDeck(48));
    const auto result = DeckRulesEngine().validate(full, standard(), owned);
    EXPECT_EQ(result.status, BattleDeckStatus::collectionShortage);
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(result.issues.empty());
    // The code ends in the id of the deck line, unlike the rotation and copy-limit codes, which
    // end in the card's identity.
    EXPECT_EQ(result.issues.front().code, "owned." + full.cards.front().id.rawValue());
    // This deck has 12 + 40 = 52 cards and the same shortage. The missing cards decide the status,
    // so a collection shortage is reported only once the deck is otherwise in order.
    EXPECT_EQ(DeckRulesEngine().validate(storedDeck(legalDeck(40)), standard(), owned).status,
              BattleDeckStatus::incomplete);
    // Without a snapshot the collection is not judged.
    EXPECT_EQ(DeckRulesEngine().validate(full, standard()).status, BattleDeckStatus::legal);
}

TEST(DeckRulesEngineStatusTest, WarningsNeverChangeTheStatusAndAnEmptyDeckIsIllegal)
{
    // The third value marks the issue as a warning. Passed to the status function directly, it
    // must leave a deck of 60 cards legal.
    const DeckValidationIssue warning{DeckValidationIssue::Kind::energy, "low-energy", true, {}, {}};
    EXPECT_EQ(DeckRulesEngine::status(60, 60, {warning}, false), BattleDeckStatus::legal);
    // An empty deck is not treated as one that is 60 cards short: it is illegal instead of
    // incomplete, and the single issue shows that no size or Basic issue is added.
    const auto empty =
        DeckRulesEngine().validate(BattleDeck{}, BattleFormatRules::fallback(BattleFormatID("standard")));
    EXPECT_EQ(empty.status, BattleDeckStatus::illegal);
    ASSERT_EQ(empty.issues.size(), 1u);
    EXPECT_EQ(empty.issues[0].id(), "malformed.empty");
}

TEST(DeckRulesEngineCardKindsTest, BasicEnergyIsPlayableAnywhereAndOnlyItEscapesTheCopyLimit)
{
    struct KindLine {
        const char* name;
        std::optional<std::string> energyKind;
        std::optional<std::string> rarity;
        std::int64_t quantity;
    };
    // Unmarked, in a set the catalog says is not legal in Standard.
    const std::vector<KindLine> lines{{"Basic Fire Energy", "Normal", std::nullopt, 20},
                                      {"Darkness Energy", "Special", std::nullopt, 5},
                                      {"Prime Catcher", std::nullopt, "ACE SPEC Rare", 1},
                                      {"Master Ball", std::nullopt, "ACE SPEC Rare", 1}};
    BattleDeck deck;
    deck.id = BattleDeckID("deck-kinds");
    for (const auto& [name, kind, rarity, quantity] : lines) {
        BattleDeckCard line;
        line.id = BattleDeckCardID(name);
        line.name = name;
        line.family = kind ? CardFamily::energy : CardFamily::trainer;
        line.quantity = quantity;
        // The explicit optional type gives both branches a common type; nullopt and a bare string
        // literal have none.
        line.regulationMark = kind ? std::nullopt : std::optional<std::string>("I");
        line.setStandardLegal = false;
        line.energyKind = kind;
        line.rarity = rarity;
        deck.cards.push_back(line);
    }
    std::vector<std::string> codes;
    for (const auto& issue :
         DeckRulesEngine().validate(deck, BattleFormatRules::fallback(BattleFormatID("standard"))).issues) {
        // The deck has 27 cards and no Pokémon, so the size and missing-Basic issues are expected
        // and say nothing about the card kinds.
        if (!issue.isWarning && issue.kind != DeckValidationIssue::Kind::size &&
            issue.kind != DeckValidationIssue::Kind::missingBasicPokemon) {
            codes.push_back(issue.code);
        }
    }
    // No line has an identity here, so the codes end in the card's name. The ACE SPEC code names
    // no card because the limit covers the whole deck.
    EXPECT_EQ(codes,
              (std::vector<std::string>{"illegal.Darkness Energy", "copy-limit.Darkness Energy", "ace-spec-limit"}));
}

TEST(DeckRulesEngineNamesTest, CopiesAreCountedByNameAcrossIdentitiesAndPocketCardsAreNeverPlayable)
{
    // The name and the identity are separate fields, so a case can give one name to two identities
    // or one identity to two names.
    struct NamedLine {
        const char* identity;
        const char* name;
        CardFamily family;
        std::int64_t quantity;
        std::optional<std::string> energyKind = std::nullopt;
        std::optional<std::string> series = std::nullopt;
    };
    struct Case {
        const char* title;
        std::vector<NamedLine> lines;
        std::vector<std::string> blockingCodes;
    };
    // Three and two copies stay within the limit when counted by identity but make five by name.
    // The code then carries the identity of the first line.
    const NamedLine pikachuA{"gi.pikachu-a", "Pikachu", CardFamily::pokemon, 3};
    const NamedLine pikachuB{"gi.pikachu-b", "Pikachu", CardFamily::pokemon, 2};
    const NamedLine lysandre{"gi.lysandre", "Lysandre", CardFamily::trainer, 4};
    // Shares the identity of the plain card but not its name. Four plain copies and this one make
    // five under one identity, and the deck must still raise no copy-limit issue.
    const NamedLine prism{"gi.lysandre", "Lysandre ◇", CardFamily::trainer, 1};
    const std::vector<Case> cases{
        {"two identities of one name", {pikachuA, pikachuB}, {"copy-limit.gi.pikachu-a"}},
        {"a Prism Star card beside its namesake", {lysandre, prism}, {}},
        {"two Prism Star cards of one name",
         {lysandre, {"gi.lysandre", "Lysandre ◇", CardFamily::trainer, 2}},
         {"prism-star-limit.gi.lysandre"}},
        // The basic Darkness Energy is free of the limit; the Special Energy of the same name is not.
        {"a Special Energy named like a basic one",
         {{"gi.dark", "Darkness Energy", CardFamily::energy, 20, "Normal"},
          {"gi.dark-special", "Darkness Energy", CardFamily::energy, 5, "Special"}},
         {"copy-limit.gi.dark-special"}},
        {"a TCG Pocket card",
         {{"gi.iono", "Iono", CardFamily::trainer, 1, std::nullopt, "tcgp"},
          {"gi.sv-iono", "Iono", CardFamily::trainer, 3}},
         {"digital-only.gi.iono"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        BattleDeck deck;
        for (const auto& named : c.lines) {
            BattleDeckCard line;
            // The size before the line is added serves as its index, giving "line-0", "line-1" and
            // so on.
            line.id = BattleDeckCardID("line-" + std::to_string(deck.cards.size()));
            line.gameplayIdentityID = GameplayIdentityID(named.identity);
            line.name = named.name;
            line.family = named.family;
            line.quantity = named.quantity;
            line.energyKind = named.energyKind;
            line.providerSeriesID = named.series;
            deck.cards.push_back(line);
        }
        // Unlimited ignores rotation, so only the limits and the digital-only rule speak.
        std::vector<std::string> codes;
        for (const auto& issue :
             DeckRulesEngine().validate(deck, BattleFormatRules::fallback(BattleFormatID("unlimited"))).issues) {
            // None of these decks comes near 60 cards, so the size issue is dropped in each case.
            if (!issue.isWarning && issue.kind != DeckValidationIssue::Kind::size) {
                codes.push_back(issue.code);
            }
        }
        EXPECT_EQ(codes, c.blockingCodes);
    }
}

// A trainer line of Lysandre's one identity, whichever name it carries, added at the end of the deck.
BattleDeckCard& addLysandreLine(BattleDeck& deck, const char* name)
{
    BattleDeckCard line;
    // Built from the deck's size before the insertion, so lines with the same name still get
    // different ids.
    line.id = BattleDeckCardID("line-" + std::to_string(deck.cards.size()));
    line.gameplayIdentityID = GameplayIdentityID("gi.lysandre");
    line.name = name;
    line.family = CardFamily::trainer;
    // The reference points into the deck's vector and may dangle once another line is added.
    // Callers set one field through it straight away and do not keep it.
    return deck.cards.emplace_back(std::move(line));
}

TEST(DeckIssueTexts, EachReasonAboutOneLineNamesThatLine)
{
    // Lysandre and Lysandre ◇ share one identity; neither set is legal in Standard, and only the plain one is owned.
    BattleDeck deck;
    // Quantity is left at its default, and the expected text below shows that this is one copy.
    // The Prism Star line comes first, so a lookup by the shared identity alone would give its
    // name to both legality reasons.
    for (const auto* name : {"Lysandre \u25C7", "Lysandre"}) {
        addLysandreLine(deck, name).setStandardLegal = false;
    }
    DeckOwnershipSnapshot owned;
    // One owned copy stands against two in the deck, which share this identity, so exactly one
    // line is short.
    owned.quantityByIdentity[GameplayIdentityID("gi.lysandre")] = 1;
    const auto standard = BattleFormatRules::fallback(BattleFormatID("standard"));
    const auto result = DeckRulesEngine().validate(deck, standard, owned);
    std::vector<std::string> aboutLines;
    for (const auto& reason : DeckIssueTexts::reasons(result, deck, standard)) {
        // Legality and ownership reasons begin with the card's name, so this drops sentences about
        // the deck as a whole.
        if (reason.starts_with("Lysandre")) {
            aboutLines.push_back(reason);
        }
    }
    // Both legality reasons come before the ownership one, so the order follows the kind of issue
    // and not the deck line. The format's own display name is used, so renaming the format does
    // not break the test.
    EXPECT_EQ(aboutLines,
              (std::vector<std::string>{"Lysandre \u25C7: its set is not legal in " + standard.displayName,
                                        "Lysandre: its set is not legal in " + standard.displayName,
                                        "Lysandre \u25C7: the collection holds fewer than the 1 copies in the deck"}));
}

TEST(DeckIssueTexts, ACopyLimitReasonNamesTheCardOverItWhateverTheOrderOfItsLines)
{
    // Lysandre ◇ shares its identity with Lysandre, of which two lines hold five.
    struct Named {
        const char* name;
        std::int64_t quantity;
    };
    // Neither plain line exceeds the limit by itself; 4 + 1 does. The Prism Star copy must not
    // raise the total to six or lend its name to the sentence.
    const Named prism{"Lysandre \u25C7", 1};
    const Named four{"Lysandre", 4};
    const Named one{"Lysandre", 1};
    const std::string expected = "5 cards named Lysandre (4 \u00D7 Lysandre, 1 \u00D7 Lysandre): a deck may hold at "
                                 "most 4 cards of one name";
    // The Prism Star line stands first in one order and last in the other, and the expected
    // sentence is the same. Taking the name from the first line with the shared identity would
    // fail in the first order.
    for (const auto& order : {std::vector{prism, four, one}, std::vector{four, one, prism}}) {
        SCOPED_TRACE(order.front().name);
        BattleDeck deck;
        for (const auto& [name, quantity] : order) {
            addLysandreLine(deck, name).quantity = quantity;
        }
        // Rotation is ignored in this format, so legality sentences do not mix with the limits.
        const auto unlimited = BattleFormatRules::fallback(BattleFormatID("unlimited"));
        std::vector<std::string> limits;
        const auto result = DeckRulesEngine().validate(deck, unlimited);
        for (const auto& reason : DeckIssueTexts::reasons(result, deck, unlimited)) {
            // Selects the copy-limit sentence by its wording; the Prism Star sentence says "only
            // one" and would not match.
            if (reason.find("at most") != std::string::npos) {
                limits.push_back(reason);
            }
        }
        EXPECT_EQ(limits, std::vector<std::string>{expected});
    }
}

TEST(DeckIssueTexts, EachLimitReasonCountsOnlyTheLinesThatBreakThatLimit)
{
    // Lysandre ◇ shares its identity with Lysandre, so both limits' findings carry the same key.
    struct Named {
        const char* name;
        std::int64_t quantity;
    };
    // The common ending of the Prism Star sentence; each case puts its own count and name in
    // front.
    const std::string prismLimit = ": a deck may hold only one Prism Star card of each name";
    // In the first case the three plain copies are within the limit and the two Prism Star copies
    // are counted across their lines. In the second, five Prism Star copies break their own limit
    // without adding to the plain total, which reaches five from 4 + 1. Each limit therefore
    // yields one sentence with its own count.
    const struct {
        const char* title;
        std::vector<Named> lines;
        std::vector<std::string> reasons;
    } cases[] = {
        {"a plain namesake within its limit first",
         {{"Lysandre", 3}, {"Lysandre \u25C7", 1}, {"Lysandre \u25C7", 1}},
         {"2 copies of Lysandre \u25C7" + prismLimit}},
        {"Prism Star copies past the copy limit before a plain namesake past it",
         {{"Lysandre \u25C7", 5}, {"Lysandre", 4}, {"Lysandre", 1}},
         {"5 copies of Lysandre \u25C7" + prismLimit,
          "5 cards named Lysandre (4 \u00D7 Lysandre, 1 \u00D7 Lysandre): a deck may hold at most 4 cards of one "
          "name"}},
    };
    const auto unlimited = BattleFormatRules::fallback(BattleFormatID("unlimited"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        BattleDeck deck;
        for (const auto& [name, quantity] : c.lines) {
            addLysandreLine(deck, name).quantity = quantity;
        }
        std::vector<std::string> aboutLysandre;
        for (const auto& reason :
             DeckIssueTexts::reasons(DeckRulesEngine().validate(deck, unlimited), deck, unlimited)) {
            // Searches the whole sentence, since these reasons start with a count and not with the
            // name.
            if (reason.find("Lysandre") != std::string::npos) {
                aboutLysandre.push_back(reason);
            }
        }
        // The order matters too: in the second case the Prism Star sentence must come before the
        // copy-limit one.
        EXPECT_EQ(aboutLysandre, c.reasons);
    }
}

} // namespace
} // namespace tessavane
