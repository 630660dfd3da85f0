/*
 * Runs the competitive deck provider, the refresh service and the cache store against a local
 * HTTPS server and the fixture's SQLite database. A test registers JSON answers by path, then
 * either calls the provider directly or refreshes the cache and reads it back through SQL, the
 * store or the repository. Registering a path again replaces its answer, which lets a test refresh
 * twice with different data. The last test passes the cached shares on to the recommendation
 * engine.
 */
#include "data/database/statement_values.h"
#include "data/providers/competitive/limitless_competitive_deck_provider.h"
#include "data/repositories/deck_repository.h"
#include "data/stores/decks/competitive_deck_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/errors/app_error.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "services/decks/competitive_meta_service.h"
#include "services/decks/deck_engine_pool.h"
#include "services/decks/deck_recommendation_engine.h"
#include "support/local_http_server.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;

// Makes one standing per entry, placed from 1. An entry without a value gets no deck object, so
// {"A", nullopt} gives player-1 the deck id A and player-2 a decklist with no archetype.
nlohmann::json standingsOf(const std::vector<std::optional<std::string>>& archetypes)
{
    auto list = nlohmann::json::array();
    int placing = 0;
    for (const auto& archetype : archetypes) {
        // List elements are evaluated from left to right, so the increment happens before placing
        // is read and both fields carry the same number.
        nlohmann::json standing{{"player", "player-" + std::to_string(++placing)}, {"placing", placing}};
        if (archetype) {
            standing["deck"] = {{"id", *archetype}, {"name", *archetype + " deck"}};
        }
        // The Pokémon line has no count, which the provider is expected to read as one copy; the
        // energy line states 9.
        standing["decklist"] = {
            {"pokemon", {{{"name", "Charizard ex"}, {"set", "OBF"}, {"number", "125"}}}},
            {"energy", {{{"name", "Basic Fire Energy"}, {"set", "SVE"}, {"number", "2"}, {"count", 9}}}}};
        list.push_back(standing);
    }
    return list;
}

class CompetitiveMetaServiceTest : public ::testing::Test {
protected:
    CompetitiveMetaServiceTest()
    {
        // The decklists name the set by its online code, so OBF 125 can be matched to
        // card.tcgdex.sv03-125 once the catalog set carries that code.
        m_database->execute("UPDATE sets SET tcg_online_code = 'OBF' WHERE id = 'set.tcgdex.sv03';");
        m_server.start();
    }

    std::shared_ptr<LimitlessCompetitiveDeckProvider> provider()
    {
        const auto transport = std::make_shared<CurlHTTPTransport>(
            CurlHTTPTransport::Options{.certificateAuthorityFile = LocalHTTPServer::certificateAuthorityFile()});
        return std::make_shared<LimitlessCompetitiveDeckProvider>(std::make_shared<HTTPClient>(transport, 0ms),
                                                                  m_server.url("/api"));
    }

    // Routes match the path without its query, so one answer serves /api/tournaments whatever the
    // game, format and limit.
    void answer(const std::string& path, const nlohmann::json& body)
    {
        m_server.route("GET", path, LocalHTTPResponse::text(body.dump()));
    }

    void refresh() { CompetitiveMetaService(m_database, provider()).refresh(BattleFormatID("standard")); }

    CompetitiveDeckStore cache() { return CompetitiveDeckStore(*m_database); }
    std::int64_t count(const std::string& table)
    {
        return m_database->scalarInt("SELECT COUNT(*) FROM " + table + ";");
    }

    LocalHTTPServer m_server{LocalHTTPServer::Scheme::https};

private:
    testing::CatalogFixture m_fixture;

protected:
    // The aliasing constructor with an empty owner gives a pointer that never deletes: the fixture
    // owns the database and must outlive the copies handed out. m_fixture has to stay declared
    // above, since members are built in declaration order.
    std::shared_ptr<SQLiteDatabase> m_database{std::shared_ptr<SQLiteDatabase>(), &m_fixture.database()};
};

TEST_F(CompetitiveMetaServiceTest, TournamentsTakeTheirFallbacksAndABadElementFailsTheWholeList)
{
    answer("/api/tournaments",
           nlohmann::json::array({{{"id", "t-1"}, {"players", 64}, {"date", "2026-11-01T10:00:00Z"}},
                                  {{"id", "t-2"}, {"name", "Cup"}, {"format", "EXPANDED"}, {"date", nullptr}}}));
    // The first entry has no name or format and falls back to its id and the requested format; the
    // second has a null date, which becomes no date.
    const auto tournaments = provider()->tournaments("PTCG", "STANDARD", 8);
    ASSERT_EQ(tournaments.size(), 2u);
    EXPECT_EQ(tournaments[0].name, "t-1");
    EXPECT_EQ(tournaments[0].format, "STANDARD");
    EXPECT_EQ(tournaments[0].playerCount, 64);
    EXPECT_EQ(tournaments[0].date, ISO8601::date("2026-11-01T10:00:00.000Z"));
    EXPECT_EQ(tournaments[1].name, "Cup");
    EXPECT_EQ(tournaments[1].format, "EXPANDED");
    EXPECT_FALSE(tournaments[1].date);
    const auto request = m_server.requests().back();
    EXPECT_EQ(request.target, "/api/tournaments?game=PTCG&format=STANDARD&limit=8");

    // In the first list a good element precedes one without an id; in the second, players is a
    // string. Neither may yield a partial list.
    for (const auto& bad : {nlohmann::json::array({{{"id", "t-1"}}, {{"name", "no id"}}}),
                            nlohmann::json::array({{{"id", "t-1"}, {"players", "64"}}})}) {
        answer("/api/tournaments", bad);
        try {
            provider()->tournaments("PTCG", "STANDARD", 8);
            FAIL() << bad.dump();
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::malformedProviderResponse("127.0.0.1")) << bad.dump();
        }
    }
}

TEST_F(CompetitiveMetaServiceTest, StandingsAskForTheTournamentIdAsOneSegment)
{
    // The route is given in decoded form while the recorded target stays encoded. Left unencoded,
    // the slash would split the id into two segments and the question mark would start a query.
    answer("/api/tournaments/a/b?c/standings", standingsOf({"A", std::nullopt}));
    const auto standings = provider()->standings("a/b?c");
    EXPECT_EQ(m_server.requests().back().target, "/api/tournaments/a%2Fb%3Fc/standings");
    ASSERT_EQ(standings.size(), 2u);
    EXPECT_EQ(standings[0].archetypeID, "A");
    EXPECT_FALSE(standings[1].archetypeName);
    ASSERT_EQ(standings[0].cards.size(), 2u);
    EXPECT_EQ(standings[0].cards[0].quantity, 1);
    EXPECT_EQ(standings[0].cards[1].quantity, 9);
    // The provider leaves the catalog id empty; it is the refresh that stores rows with a card_id,
    // as the next test checks.
    EXPECT_FALSE(standings[0].cards[0].cardID);
}

TEST_F(CompetitiveMetaServiceTest, ARefreshKeepsSixteenStandingsAndGivesArchetypesTheirShares)
{
    // The 20 standings of big are cut to 16 and the 4 of small are all kept, giving 20 decklists.
    // Z therefore has 16/20 and A 2/20.
    answer("/api/tournaments", nlohmann::json::array({{{"id", "big"}}, {{"id", "small"}}}));
    std::vector<std::optional<std::string>> twenty(20, std::string("Z"));
    answer("/api/tournaments/big/standings", standingsOf(twenty));
    answer("/api/tournaments/small/standings", standingsOf({"A", "A", "B", std::nullopt}));
    refresh();

    EXPECT_EQ(count("competitive_decklists"), 20);
    EXPECT_EQ(m_database->scalarInt("SELECT decklist_count FROM competitive_sync_state WHERE format_id = 'standard';"),
              20);
    // Only Charizard ex is in the catalog: the energy line is left out.
    EXPECT_EQ(count("competitive_decklist_cards"), 20);
    EXPECT_EQ(m_database->scalarInt("SELECT COUNT(*) FROM competitive_decklist_cards WHERE card_id = "
                                    "'card.tcgdex.sv03-125';"),
              20);
    const auto boosts = cache().competitiveArchetypeBoosts(BattleFormatID("standard"));
    EXPECT_DOUBLE_EQ(boosts.at("Z"), 16.0 / 20.0);
    EXPECT_DOUBLE_EQ(boosts.at("A"), 2.0 / 20.0);

    // The second refresh replaces the first: with Z gone, 4 standings remain. A has 2 of 4 and B 1
    // of 4, and the standing without a deck keeps its quarter, so the shares still add up to 1.
    answer("/api/tournaments", nlohmann::json::array({{{"id", "small"}}}));
    refresh();
    const auto shares = cache().competitiveArchetypeBoosts(BattleFormatID("standard"));
    EXPECT_EQ(shares, (std::map<std::string, double>{{"A", 0.5}, {"B", 0.25}, {"", 0.25}}));
    EXPECT_TRUE(cache().competitiveArchetypeBoosts(BattleFormatID("expanded")).empty());
}

TEST_F(CompetitiveMetaServiceTest, AFailedStandingsRequestLeavesThePreviousCacheAndItsSuccessTime)
{
    answer("/api/tournaments", nlohmann::json::array({{{"id", "small"}}}));
    answer("/api/tournaments/small/standings", standingsOf({"A", "B"}));
    refresh();
    const auto success = cache().competitiveLastSuccess(BattleFormatID("standard"));
    ASSERT_TRUE(success);

    answer("/api/tournaments", nlohmann::json::array({{{"id", "first"}}, {{"id", "second"}}}));
    // These standings are answered properly, yet C must not show up in the shares below: one
    // failed tournament discards the whole refresh.
    answer("/api/tournaments/first/standings", standingsOf({"C"}));
    m_server.route("GET", "/api/tournaments/second/standings", LocalHTTPResponse::text("gone", 404));
    EXPECT_THROW(refresh(), AppError);

    EXPECT_EQ(cache().competitiveLastSuccess(BattleFormatID("standard")), success);
    EXPECT_EQ(m_database->scalarInt("SELECT COUNT(*) FROM competitive_tournaments WHERE provider_tournament_id = "
                                    "'small';"),
              1);
    EXPECT_EQ(cache().competitiveArchetypeBoosts(BattleFormatID("standard")),
              (std::map<std::string, double>{{"A", 0.5}, {"B", 0.5}}));
}

TEST_F(CompetitiveMetaServiceTest, TheCachedSharesBoostTheTemplateOfTheirArchetypeOnly)
{
    answer("/api/tournaments", nlohmann::json::array({{{"id", "cup"}}}));
    answer("/api/tournaments/cup/standings",
           standingsOf({"single-prize-basics", "single-prize-basics", "evolution", std::nullopt}));
    refresh();
    StoreDeckRepository decks(m_database, [](const BattleDeck&, const BattleFormat&, const DeckOwnershipSnapshot&) {
        return BattleDeckStatus::unknown;
    });
    const auto boosts = decks.competitiveArchetypeBoosts(BattleFormatID("standard"));
    EXPECT_DOUBLE_EQ(boosts.at("single-prize-basics"), 0.5);

    auto request = deckpool::collectionRequest();
    request.goal = DeckRecommendationGoal::bestCompetitive;
    const auto results = DeckRecommendationEngine::recommend(request, deckpool::standard(),
                                                             deckpool::singlePrizeCollection(4), {}, boosts);
    ASSERT_FALSE(results.empty());
    // Equality of the two conditions checks both directions: the boosted template carries a label
    // and the other results carry none.
    for (const auto& result : results) {
        EXPECT_EQ(result.competitiveLabel.has_value(), result.id == "single-prize-basics") << result.id;
    }
    EXPECT_EQ(results.front().id, "single-prize-basics");
}

} // namespace
} // namespace tessavane
