/*
 * Checks deck rules, issue texts, ownership and recommendation candidates on a copy of a real
 * installed catalog, and skips when none is installed. A typical test saves a deck through
 * DeckStore, reads it back so that the store fills in names and identities, runs DeckRulesEngine
 * on it and compares issue codes or the sentences of DeckIssueTexts. The database copy is shared
 * by the whole suite, so decks and collection rows outlive the test that wrote them unless it
 * deletes them. Tests therefore use their own ids and remove owned cards when done.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/decks/deck_store.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "services/decks/deck_issue_texts.h"
#include "services/decks/deck_rules_engine.h"
#include "support/real_catalog/installed_real_catalog.h"
#include "support/test_environment.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace tessavane {
namespace {

using testing::InstalledRealCatalog;

// One copy of the installed real catalog for the suite; each test writes decks of its own.
class DeckRealCatalogTest : public ::testing::Test {
protected:
    // Runs once before the first test. Without a catalog s_database stays null, which SetUp()
    // turns into a skip.
    static void SetUpTestSuite()
    {
        if (const auto* catalog = InstalledRealCatalog::shared()) {
            s_folder = std::make_unique<testing::TemporaryDirectory>();
            s_database = catalog->openDatabaseCopy(s_folder->path());
        }
    }
    static void TearDownTestSuite()
    {
        // Close the database before deleting the folder that holds its file.
        s_database.reset();
        s_folder.reset();
    }
    // Skipping here keeps the test body from running, so db(), store() and the tests may
    // dereference the static pointers without a check.
    void SetUp() override
    {
        if (!s_database) {
            GTEST_SKIP() << InstalledRealCatalog::absentReason;
        }
    }

    static SQLiteDatabase& db() { return *s_database; }
    static DeckStore store() { return DeckStore(*s_database); }

    // The catalog card id of a print ("sv01-257"), or of the first print named so whose energy kind is given.
    static std::string cardID(const std::string& printID) { return "card.tcgdex." + printID; }
    static std::string firstPrintNamed(const std::string& name, const std::string& energyKind = "")
    {
        // With no kind given, the second condition is true for every row and the energy type is
        // ignored. Ids are ordered as text, and a name without a match gives an empty string, so
        // callers can assert on it.
        return db()
            .queryOne(
                "SELECT id FROM cards WHERE name = ? AND (? = '' OR energy_type = ?) ORDER BY id LIMIT 1;",
                [&](SQLiteStatement& statement) {
                    statement.bind(name, 1);
                    statement.bind(energyKind, 2);
                    statement.bind(energyKind, 3);
                },
                [](SQLiteStatement& row) { return row.string(0); })
            .value_or("");
    }

    // Saves the deck of (card id, copies) lines and reads it back as the screens do.
    static BattleDeck savedDeck(const std::string& id, const std::string& format,
                                const std::vector<std::pair<std::string, std::int64_t>>& lines)
    {
        BattleDeck deck;
        deck.id = BattleDeckID(id);
        deck.name = id;
        deck.formatID = BattleFormatID(format);
        for (const auto& [card, copies] : lines) {
            BattleDeckCard line;
            // The index is the number of lines added so far: the first line of deck.nest is
            // deck.nest.0. Ownership issues use this id in their code.
            line.id = BattleDeckCardID(id + "." + std::to_string(deck.cards.size()));
            line.cardID = CardID(card);
            line.quantity = copies;
            deck.cards.push_back(line);
        }
        store().upsertBattleDeck(deck, false);
        // Reading back matters: name and gameplayIdentityID are not set on the lines above, yet
        // tests take them from the returned cards.
        return store().battleDeck(deck.id).value();
    }

    static BattleFormat format(const std::string& id) { return store().battleFormat(BattleFormatID(id)).value(); }

    static bool hasCode(const DeckValidationResult& result, const std::string& code)
    {
        return std::any_of(result.issues.begin(), result.issues.end(),
                           [&](const DeckValidationIssue& issue) { return issue.code == code; });
    }

private:
    static inline std::unique_ptr<testing::TemporaryDirectory> s_folder;
    static inline std::unique_ptr<SQLiteDatabase> s_database;
};

TEST_F(DeckRealCatalogTest, TodaysStandardDeckIsLegalAndItsAdviceIsInWords)
{
    // Five cards of 4 copies and 40 basic Energy make 60. The 40 are exempt from the copy limit,
    // and the missing recovery card is advice, which leaves the status legal.
    const auto deck = savedDeck("deck.volts", "standard",
                                {{cardID("me02.5-055"), 4},
                                 {cardID("me02.5-056"), 4},
                                 {cardID("me01-114"), 4},
                                 {cardID("me01-119"), 4},
                                 {cardID("me01-131"), 4},
                                 {cardID("sv01-257"), 40}});
    const auto standard = format("standard");
    const auto result = DeckRulesEngine().validate(deck, standard);
    EXPECT_EQ(result.status, BattleDeckStatus::legal);
    EXPECT_TRUE(DeckIssueTexts::reasons(result, deck, standard).empty());
    EXPECT_EQ(DeckIssueTexts::advice(result, deck, standard),
              std::vector<std::string>{"Deck has 60 cards but no way to recover used cards"});
}

TEST_F(DeckRealCatalogTest, OldCardsStayOutOfStandardAndTheirReasonNamesThem)
{
    // Base Set's Bill carries no regulation mark and its set no legality: its set's cards carry no mark either.
    const auto deck = savedDeck("deck.old", "standard", {{cardID("base1-91"), 4}, {cardID("sv01-257"), 56}});
    const auto standard = format("standard");
    const auto result = DeckRulesEngine().validate(deck, standard);
    EXPECT_EQ(result.status, BattleDeckStatus::illegal);
    // 4 + 56 is 60 cards and neither is a Pokémon, so deck size gives no reason and the missing
    // Basic Pokémon does. The comparison also fixes the order of the reasons.
    EXPECT_EQ(DeckIssueTexts::reasons(result, deck, standard),
              (std::vector<std::string>{deck.cards.front().name + ": its set is not legal in Standard",
                                        "No Basic Pokémon: a deck needs at least one to start the game"}));
}

TEST_F(DeckRealCatalogTest, SpecialEnergyKeepsTheCopyLimitAndBasicEnergyDoesNot)
{
    // The kind picks the print where a name alone is not enough: Darkness Energy occurs here as
    // Special and below as Normal. Prism Energy is stored as Normal and must still be limited, so
    // energy_type alone cannot decide the rule.
    const std::vector<std::pair<std::string, std::string>> limited{
        {"Double Turbo Energy", ""},
        {"Jet Energy", ""},
        {"Gift Energy", ""},
        {"Legacy Energy", ""},
        {"Double Colorless Energy", ""},
        {"Darkness Energy", "Special"},
        {"Prism Energy", "Normal"},
    };
    for (const auto& [name, kind] : limited) {
        const auto card = firstPrintNamed(name, kind);
        ASSERT_FALSE(card.empty()) << name;
        // Ten copies are over the limit of 4 but far from a full deck, so the test looks for one
        // code instead of the status.
        const auto deck = savedDeck("deck.special." + card, "unlimited", {{card, 10}});
        EXPECT_TRUE(hasCode(DeckRulesEngine().validate(deck, format("unlimited")),
                            "copy-limit." + deck.cards.front().gameplayIdentityID.value().rawValue()))
            << name;
    }
    for (const auto& card : {cardID("sv01-257"), firstPrintNamed("Lightning Energy", "Normal"),
                             firstPrintNamed("Darkness Energy", "Normal")}) {
        const auto deck = savedDeck("deck.basic." + card, "standard", {{card, 40}});
        const auto result = DeckRulesEngine().validate(deck, format("standard"));
        // A deck of 40 Energy has other issues, such as its size, so just these three kinds are
        // ruled out. They also require whichever print comes first by id to be playable in
        // Standard.
        EXPECT_FALSE(std::any_of(result.issues.begin(), result.issues.end(), [](const DeckValidationIssue& issue) {
            return issue.kind == DeckValidationIssue::Kind::copyLimit ||
                   issue.kind == DeckValidationIssue::Kind::illegalCard ||
                   issue.kind == DeckValidationIssue::Kind::rotatedCard;
        })) << card;
    }
}

TEST_F(DeckRealCatalogTest, PrimeCatcherAndMasterBallAreTwoAceSpecs)
{
    // One copy each of two different names is already too many, because ACE SPEC cards are counted
    // together across the deck.
    const auto deck = savedDeck("deck.aces", "standard", {{cardID("sv05-157"), 1}, {cardID("sv05-153"), 1}});
    const auto standard = format("standard");
    const auto result = DeckRulesEngine().validate(deck, standard);
    ASSERT_TRUE(hasCode(result, "ace-spec-limit"));
    const auto reasons = DeckIssueTexts::reasons(result, deck, standard);
    // Two cards are no full deck, so further reasons are expected and the sentence is searched for
    // rather than compared with the whole list.
    EXPECT_NE(std::find(reasons.begin(), reasons.end(),
                        "2 ACE SPEC cards (Prime Catcher, Master Ball): a deck may hold only one"),
              reasons.end());
}

TEST_F(DeckRealCatalogTest, PikachuOfTwoPrintsWithOtherAttacksShareOneCopyLimit)
{
    const auto deck = savedDeck("deck.pikachu", "unlimited",
                                {{cardID("me02.5-055"), 3}, {cardID("svp-214"), 2}, {cardID("sv01-257"), 55}});
    // Precondition: the prints must differ in identity, or the test would not show that copies are
    // counted by name. 3 + 2 gives 5, one over the limit.
    ASSERT_NE(deck.cards[0].gameplayIdentityID, deck.cards[1].gameplayIdentityID);
    const auto unlimited = format("unlimited");
    const auto result = DeckRulesEngine().validate(deck, unlimited);
    EXPECT_EQ(result.status, BattleDeckStatus::illegal);
    EXPECT_TRUE(hasCode(result, "copy-limit." + deck.cards[0].gameplayIdentityID->rawValue()));
    EXPECT_EQ(DeckIssueTexts::reasons(result, deck, unlimited),
              std::vector<std::string>{"5 cards named Pikachu (3 × Pikachu (Ascended Heroes 055), 2 × Pikachu (SVP "
                                       "Black Star Promos 214)): a deck may hold at most 4 cards of one name"});
}

TEST_F(DeckRealCatalogTest, APrismStarCardIsANameOfItsOwnAndOneOfItIsAllowed)
{
    const auto unlimited = format("unlimited");
    // 4 Lysandre and 1 Lysandre ◇ would be 5 copies if they shared a name; the deck of 60 is legal
    // because they do not.
    const auto beside =
        savedDeck("deck.lysandre", "unlimited",
                  {{cardID("xy7-78"), 4}, {cardID("sm6-110"), 1}, {cardID("me02.5-055"), 4}, {cardID("sv01-257"), 51}});
    EXPECT_EQ(DeckRulesEngine().validate(beside, unlimited).status, BattleDeckStatus::legal);

    // The other lines fill the deck to 60, so the second Prism Star copy is the sole reason
    // expected.
    const auto twice = savedDeck("deck.prism", "unlimited",
                                 {{cardID("sm6-110"), 2}, {cardID("me02.5-055"), 4}, {cardID("sv01-257"), 54}});
    const auto result = DeckRulesEngine().validate(twice, unlimited);
    EXPECT_EQ(result.status, BattleDeckStatus::illegal);
    EXPECT_EQ(
        DeckIssueTexts::reasons(result, twice, unlimited),
        std::vector<std::string>{"2 copies of Lysandre ◇: a deck may hold only one Prism Star card of each name"});
}

TEST_F(DeckRealCatalogTest, TCGPocketCardsAreLegalInNoPaperFormat)
{
    for (const auto* formatID : {"unlimited", "expanded", "standard"}) {
        // 4 + 4 + 52 makes 60 cards, so the two Pocket cards are the whole list of reasons in each
        // format, Unlimited included.
        const auto deck = savedDeck(std::string("deck.pocket.") + formatID, formatID,
                                    {{cardID("A1-094"), 4}, {cardID("B2a-089"), 4}, {cardID("sv01-257"), 52}});
        const auto paper = format(formatID);
        const auto result = DeckRulesEngine().validate(deck, paper);
        EXPECT_EQ(result.status, BattleDeckStatus::illegal) << formatID;
        EXPECT_EQ(
            DeckIssueTexts::reasons(result, deck, paper),
            (std::vector<std::string>{
                "Pikachu: a TCG Pocket card, made for the digital game only, is not legal in " + paper.displayName,
                "Iono: a TCG Pocket card, made for the digital game only, is not legal in " + paper.displayName}))
            << formatID;
    }
}

TEST_F(DeckRealCatalogTest, BlackAndWhiteAceSpecsMarkedRareAreStillAceSpecs)
{
    const auto deck = savedDeck("deck.bw-aces", "unlimited", {{cardID("bw7-137"), 1}, {cardID("bw8-128"), 1}});
    const auto unlimited = format("unlimited");
    const auto result = DeckRulesEngine().validate(deck, unlimited);
    ASSERT_TRUE(hasCode(result, "ace-spec-limit"));
    const auto reasons = DeckIssueTexts::reasons(result, deck, unlimited);
    EXPECT_NE(std::find(reasons.begin(), reasons.end(),
                        "2 ACE SPEC cards (Computer Search, Dowsing Machine): a deck may hold only one"),
              reasons.end());
    // Base Set's Computer Search is no ACE SPEC: one of each is allowed.
    const auto older = savedDeck("deck.old-search", "unlimited", {{cardID("base1-71"), 1}, {cardID("bw8-128"), 1}});
    // The name alone cannot decide: base1-71 shares the name Computer Search with bw7-137, yet it
    // does not count toward the limit.
    EXPECT_FALSE(hasCode(DeckRulesEngine().validate(older, unlimited), "ace-spec-limit"));
}

TEST_F(DeckRealCatalogTest, NestBallOwnedAcrossTwoPrintsMissesNothing)
{
    // Two copies of each print are owned, 4 in all, while the deck asks for 4 of the first. They
    // suffice because ownership is pooled by gameplay identity, which both prints share.
    db().execute("INSERT INTO collection_items (id, card_id, quantity, is_for_trade, created_at, updated_at) VALUES "
                 "('item.nest.1', 'card.tcgdex.sv01-181', 2, 0, '2026-01-01T00:00:00.000Z', "
                 "'2026-01-01T00:00:00.000Z'), "
                 "('item.nest.2', 'card.tcgdex.sv04.5-084', 2, 0, '2026-01-01T00:00:00.000Z', "
                 "'2026-01-01T00:00:00.000Z');");
    EXPECT_EQ(store().gameplayIdentityID(CardID(cardID("sv01-181"))),
              store().gameplayIdentityID(CardID(cardID("sv04.5-084"))));
    const auto deck = savedDeck("deck.nest", "unlimited", {{cardID("sv01-181"), 4}});
    const auto result = DeckRulesEngine().validate(deck, format("unlimited"), store().deckOwnershipSnapshot());
    EXPECT_FALSE(hasCode(result, "owned." + deck.cards.front().id.rawValue()));
    // The suite shares this database, so rows left here would count as owned in later tests.
    db().execute("DELETE FROM collection_items WHERE id LIKE 'item.nest.%';");
}

TEST_F(DeckRealCatalogTest, LysandrePrismStarAndLysandreAreOwnedApart)
{
    const auto lysandre = cardID("xy7-78");
    const auto prism = cardID("sm6-110");
    // The two cards share one identity, so identity alone would let one stand in for the other.
    // The cases below require that it does not, in both directions.
    ASSERT_EQ(store().gameplayIdentityID(CardID(lysandre)), store().gameplayIdentityID(CardID(prism)));
    const struct {
        std::string owned;
        std::int64_t ownedCopies;
        std::string wanted;
        std::int64_t wantedCopies;
    } cases[] = {
        {lysandre, 4, prism, 1},
        {prism, 1, lysandre, 4},
    };
    const DeckStatusRule status = [](const BattleDeck& deck, const BattleFormat& rules,
                                     const DeckOwnershipSnapshot& owned) {
        return DeckRulesEngine().validate(deck, rules, owned).status;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owned + " owned, " + c.wanted + " wanted");
        db().execute("INSERT INTO collection_items (id, card_id, quantity, is_for_trade, created_at, updated_at) "
                     "VALUES ('item.lysandre', '" +
                     c.owned + "', " + std::to_string(c.ownedCopies) +
                     ", 0, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');");
        const auto deck = savedDeck("deck.owned-apart", "unlimited", {{c.wanted, c.wantedCopies}});
        const auto snapshot = store().deckOwnershipSnapshot();
        EXPECT_EQ(snapshot.owned(deck.cards.front()), 0);
        EXPECT_TRUE(hasCode(DeckRulesEngine().validate(deck, format("unlimited"), snapshot),
                            "owned." + deck.cards.front().id.rawValue()));
        // The summaries must agree with the snapshot: wanting 1 Lysandre ◇ while owning 4 Lysandre
        // leaves 1 missing and 0 owned, and the reverse leaves 4 missing.
        const auto summaries = store().battleDeckSummaries(status);
        const auto summary = std::find_if(summaries.begin(), summaries.end(), [&](const BattleDeckSummary& s) {
            return s.id == BattleDeckID("deck.owned-apart");
        });
        ASSERT_NE(summary, summaries.end());
        EXPECT_EQ(summary->missingCount, c.wantedCopies);
        EXPECT_EQ(summary->ownedCount, 0);
        db().execute("DELETE FROM collection_items WHERE id = 'item.lysandre';");
    }
}

TEST_F(DeckRealCatalogTest, LysandreAndLysandrePrismStarEachHaveTheirOwnReasonAndDecks)
{
    const auto lysandre = cardID("xy7-78");
    const auto prism = cardID("sm6-110");
    const auto standard = format("standard");
    const auto both = savedDeck("deck.both-lysandres", "standard", {{lysandre, 2}, {prism, 1}});
    const auto reasons = DeckIssueTexts::reasons(DeckRulesEngine().validate(both, standard), both, standard);
    for (const auto* name : {"Lysandre", "Lysandre \u25C7"}) {
        // Counting to exactly 1 catches both a missing reason and a repeated one. The deck has 3
        // cards, so other reasons may stand beside these.
        EXPECT_EQ(std::count(reasons.begin(), reasons.end(),
                             std::string(name) + ": its set is not legal in " + standard.displayName),
                  1)
            << name << ": " << ::testing::PrintToString(reasons);
    }
    store().deleteBattleDeck(both.id, false);

    // Decks of the other tests of the suite may hold either card: only what the new deck adds counts.
    const DeckStatusRule status = [](const BattleDeck& deck, const BattleFormat& rules,
                                     const DeckOwnershipSnapshot& owned) {
        return DeckRulesEngine().validate(deck, rules, owned).status;
    };
    const auto holding = [&](const std::string& card) { return store().decksContaining(CardID(card), status).size(); };
    const auto lysandreDecks = holding(lysandre);
    const auto prismDecks = holding(prism);
    static_cast<void>(savedDeck("deck.prism-only", "unlimited", {{prism, 1}}));
    // The new deck must raise the count of its own card by one and leave the other unchanged,
    // although both share an identity.
    EXPECT_EQ(holding(lysandre), lysandreDecks) << "a deck of Lysandre \u25C7 holds no Lysandre";
    EXPECT_EQ(holding(prism), prismDecks + 1);
    store().deleteBattleDeck(BattleDeckID("deck.prism-only"), false);
}

TEST_F(DeckRealCatalogTest, StandardCandidatesHoldBasicEnergyAndNoDigitalOnlyCard)
{
    const auto candidates =
        store().loadDeckRecommendationCandidates(format("standard"), DeckCandidatePool::eligibleCatalog, {});
    // One candidate stands for every print of an identity.
    const auto holds = [&](const std::string& printID) {
        const auto identity = store().gameplayIdentityID(CardID(cardID(printID)));
        return std::any_of(candidates.begin(), candidates.end(),
                           [&](const DeckEngineCard& card) { return card.identity == identity; });
    };
    EXPECT_TRUE(holds("sv01-257"));
    EXPECT_TRUE(holds("me01-114"));
    EXPECT_FALSE(holds("base1-91"));
    const auto pocket = db().scalarInt("SELECT COUNT(*) FROM cards c JOIN sets st ON st.id = c.set_id JOIN series se "
                                       "ON se.id = st.series_id WHERE se.provider_series_id = 'tcgp';");
    // Without any Pocket card in the catalog the loop below would prove nothing.
    ASSERT_GT(pocket, 0);
    // Each candidate's series is looked up again from its card id, so the check does not depend on
    // what the candidate says of itself.
    for (const auto& card : candidates) {
        const auto series = db().queryOne(
            "SELECT se.provider_series_id FROM cards c JOIN sets st ON st.id = c.set_id JOIN series se ON se.id = "
            "st.series_id WHERE c.id = ?;",
            [&](SQLiteStatement& statement) { statement.bind(card.cardID.rawValue(), 1); },
            [](SQLiteStatement& row) { return row.string(0); });
        ASSERT_NE(series.value_or(""), "tcgp") << card.cardID.rawValue();
    }
}

TEST_F(DeckRealCatalogTest, EveryPublicTableHoldsThePackagesRows)
{
    const auto& installed = *InstalledRealCatalog::shared();
    std::optional<std::filesystem::path> reference;
    // The package is taken to be a .sqlite file under the storage root other than the installed
    // database. If several match, the last one visited is used.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(installed.storageRoot())) {
        if (entry.path().extension() == ".sqlite" && entry.path() != installed.databasePath()) {
            reference = entry.path();
        }
    }
    ASSERT_TRUE(reference);
    // mode=ro keeps the package file from being written through this connection. The name is a
    // URI, which SQLite reads as such only when URI names are enabled.
    db().run("ATTACH DATABASE ? AS package;",
             [&](SQLiteStatement& statement) { statement.bind("file:" + reference->string() + "?mode=ro", 1); });
    // The virtual type takes in tables such as full-text indexes; views and the shadow tables
    // behind virtual ones are left out.
    const auto tables =
        db().query("SELECT name FROM pragma_table_list WHERE schema = 'package' AND type IN ('table', 'virtual');", {},
                   [](SQLiteStatement& row) { return row.string(0); });
    std::int64_t compared = 0;
    for (const auto& table : tables) {
        if (!CatalogSnapshotTables::publicCatalogTables().contains(table)) {
            continue;
        }
        ++compared;
        // Both databases hold tables of the same name, so the schema has to be spelled out; a bare
        // name would resolve to main.
        EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM main." + table + ";"),
                  db().scalarInt("SELECT COUNT(*) FROM package." + table + ";"))
            << table;
    }
    EXPECT_EQ(db().scalarInt("SELECT COUNT(*) FROM main.card_gameplay_identities;"), installed.cardCount());
    EXPECT_GT(db().scalarInt("SELECT COUNT(*) FROM main.card_mechanic_links;"), 0);
    // Guards against a pass where no table name was public and nothing was compared.
    EXPECT_GT(compared, 0);
    // The connection serves the whole suite, so the package must not stay attached to it.
    db().execute("DETACH DATABASE package;");
}

} // namespace
} // namespace tessavane
