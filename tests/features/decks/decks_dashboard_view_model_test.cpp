#include "data/providers/competitive/competitive_deck_provider.h"
#include "data/stores/decks/competitive_deck_store.h"
#include "features/decks/deck_screen_fixture.h"
#include "features/decks/decks_dashboard_view_model.h"
#include "foundation/localization/l10n.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QThreadPool>

#include <future>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace DashKeys = testing::CatalogFixtureKeys;

DeckEngineCard dashboardEngineCard(const char* id, CardFamily family, std::vector<PokemonTypeClassification> types,
                                   std::optional<std::string> setName = std::nullopt,
                                   std::optional<std::string> number = std::nullopt)
{
    DeckEngineCard card;
    card.cardID = CardID(id);
    card.name = id;
    card.family = family;
    card.types = std::move(types);
    card.setName = std::move(setName);
    card.collectorNumber = std::move(number);
    return card;
}

BattleDeckCard dashboardLine(const char* cardID, CardFamily family, std::int64_t quantity = 1)
{
    BattleDeckCard line;
    line.id = BattleDeckCardID(std::string("line.") + cardID);
    line.cardID = CardID(cardID);
    line.family = family;
    line.quantity = quantity;
    line.name = cardID;
    return line;
}

DeckRecommendation dashboardRecommendation(std::string id, std::vector<BattleDeckCard> lines)
{
    DeckRecommendation recommendation;
    recommendation.id = std::move(id);
    recommendation.name = "Recommended";
    recommendation.formatID = BattleFormatID("standard");
    recommendation.deck.id = BattleDeckID("recommended-deck");
    recommendation.deck.name = "Blazing Tempo";
    recommendation.deck.formatID = BattleFormatID("standard");
    recommendation.deck.cards = std::move(lines);
    return recommendation;
}

class DecksDashboardViewModelTest : public ::testing::Test {
protected:
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    std::unique_ptr<DecksDashboardViewModel> model(std::optional<CardID> buildAround = std::nullopt)
    {
        return std::make_unique<DecksDashboardViewModel>(fixture.dependencies(), std::move(buildAround));
    }

    // A generation whose engine returns one recommendation over these candidates.
    std::unique_ptr<DecksDashboardViewModel> generated(std::vector<DeckEngineCard> candidates,
                                                       std::vector<BattleDeckCard> lines)
    {
        fixture.decks->candidates = [candidates] { return candidates; };
        fixture.recommender->answer = [lines](const DeckRecommendationRequest&) {
            return std::vector{dashboardRecommendation("fire.tempo", lines)};
        };
        auto made = model();
        QCoro::waitFor(made->generateDeck());
        return made;
    }

    testing::DeckScreenFixture fixture;
};

TEST_F(DecksDashboardViewModelTest, FormatTitlesMatchTheThreeBuiltInIdsExactly)
{
    const std::vector<std::pair<const char*, const char*>> cases = {{"standard", "decks.standard"},
                                                                    {"expanded", "decks.expanded"},
                                                                    {"unlimited", "decks.unlimited"},
                                                                    {"Standard", "decks.unknown"},
                                                                    {"casual-league", "decks.unknown"}};
    for (const auto& [id, key] : cases) {
        EXPECT_EQ(deckFormatTitle(BattleFormatID(id)), key) << id;
    }
}

TEST_F(DecksDashboardViewModelTest, SetLinesJoinTheTrimmedSetNameAndNumber)
{
    struct Case {
        std::optional<std::string> set;
        std::optional<std::string> number;
        std::optional<std::string> line;
    };
    const std::vector<Case> cases = {{"Alpha", "12", "Alpha \u00B7 #12"},
                                     {"Alpha", "#12", "Alpha \u00B7 #12"},
                                     {"   ", "12", "#12"},
                                     {" Alpha\n", " ", "Alpha"},
                                     {" ", std::nullopt, std::nullopt}};
    std::vector<DeckEngineCard> candidates;
    std::vector<BattleDeckCard> lines;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const std::string id = "card.case-" + std::to_string(index);
        candidates.push_back(
            dashboardEngineCard(id.c_str(), CardFamily::pokemon, {}, cases[index].set, cases[index].number));
        lines.push_back(dashboardLine(id.c_str(), CardFamily::pokemon));
    }
    const auto made = generated(candidates, lines);
    for (std::size_t index = 0; index < cases.size(); ++index) {
        EXPECT_EQ(made->setLine(lines[index]), cases[index].line) << index;
    }
    EXPECT_EQ(made->setLine(dashboardLine("card.not-a-candidate", CardFamily::pokemon)), std::nullopt);
}

TEST_F(DecksDashboardViewModelTest, TypesComeFromPokemonAndEnergyLinesInFirstAppearanceOrder)
{
    using Type = PokemonTypeClassification;
    const auto made =
        generated({dashboardEngineCard("card.a", CardFamily::pokemon, {Type::fire}),
                   dashboardEngineCard("card.b", CardFamily::pokemon, {Type::water}),
                   dashboardEngineCard("card.c", CardFamily::pokemon, {Type::fire}),
                   dashboardEngineCard("card.t", CardFamily::trainer, {Type::grass}),
                   dashboardEngineCard("card.e", CardFamily::energy, {Type::fire})},
                  {dashboardLine("card.a", CardFamily::pokemon), dashboardLine("card.t", CardFamily::trainer),
                   dashboardLine("card.b", CardFamily::pokemon), dashboardLine("card.c", CardFamily::pokemon),
                   dashboardLine("card.e", CardFamily::energy)});
    EXPECT_EQ(made->identityTypes(), (std::vector{Type::fire, Type::water}));

    // A trainer keeps the trainer placeholder; a line the engine did not use keeps both paths but no type.
    EXPECT_EQ(made->artwork(dashboardLine("card.t", CardFamily::trainer)).missingPlaceholder.kind(),
              MissingCatalogArtworkPlaceholder::Kind::trainer);
    const CardArtworkRef unknown = made->artwork(dashboardLine("card.zzz", CardFamily::pokemon));
    EXPECT_EQ(unknown.missingPlaceholder.kind(), MissingCatalogArtworkPlaceholder::Kind::generic);
    EXPECT_FALSE(unknown.catalogRelativePath.empty());
    EXPECT_TRUE(unknown.siblingCatalogRelativePath.has_value());
    EXPECT_TRUE(model()->identityTypes().empty());
}

TEST_F(DecksDashboardViewModelTest, LoadReadsTheLibraryAndSwallowsEveryFailedRead)
{
    auto healthy = model(CardID(DashKeys::charizard));
    QCoro::waitFor(healthy->load());
    EXPECT_GE(healthy->formats().size(), 3u);
    EXPECT_EQ(healthy->collectionCopyCount(), 3);
    ASSERT_TRUE(healthy->buildAroundDetail().has_value());
    EXPECT_EQ(healthy->buildAroundDetail()->id(), CardID(DashKeys::charizard));

    fixture.decks->refuseAll = true;
    auto failing = model(CardID("card.not-in-catalog"));
    QSignalSpy errors(failing.get(), &DecksDashboardViewModel::errorMessageChanged);
    QCoro::waitFor(failing->load());
    EXPECT_TRUE(failing->formats().empty());
    EXPECT_TRUE(failing->saved().empty());
    EXPECT_EQ(failing->collectionCopyCount(), 0);
    EXPECT_FALSE(failing->buildAroundDetail().has_value());
    EXPECT_FALSE(failing->errorMessage().has_value());
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(DecksDashboardViewModelTest, ReassigningAValueSignalsNothing)
{
    auto made = model();
    QSignalSpy changes(made.get(), &DecksDashboardViewModel::configurationChanged);
    QSignalSpy formats(made.get(), &DecksDashboardViewModel::formatIDChanged);
    made->setGoal(DeckRecommendationGoal::bestBuildableNow);
    made->setFormatID(BattleFormatID("standard"));
    EXPECT_EQ(changes.count(), 0);
    made->setFormatID(BattleFormatID("expanded"));
    EXPECT_EQ(formats.count(), 1);
}

TEST_F(DecksDashboardViewModelTest, TheRequestIgnoresOwnedPreferenceAndLimitWhileThePoolIsTheCollection)
{
    auto made = model();
    made->setPreferOwnedCards(false);
    made->setMissingLimit(DeckMissingCardLimit::two);
    EXPECT_TRUE(made->currentRequest().preferOwnedCards);
    EXPECT_EQ(made->currentRequest().maximumMissingCards, DeckMissingCardLimit::none);
    made->setCandidatePool(DeckCandidatePool::eligibleCatalog);
    EXPECT_FALSE(made->currentRequest().preferOwnedCards);
    EXPECT_EQ(made->currentRequest().maximumMissingCards, DeckMissingCardLimit::two);
    made->setGoal(DeckRecommendationGoal::beginnerFriendly);
    EXPECT_TRUE(made->currentRequest().beginnerComplexity);
}

// ---- Library ----

TEST_F(DecksDashboardViewModelTest, SavingARecommendationTwiceStoresTwoDecksUnderFreshIds)
{
    auto made = model();
    const auto recommendation =
        dashboardRecommendation("fire.tempo", {dashboardLine(DashKeys::charizard, CardFamily::pokemon, 3),
                                               dashboardLine(DashKeys::fireEnergy, CardFamily::energy, 10)});
    QCoro::waitFor(made->save(recommendation));
    QCoro::waitFor(made->save(recommendation));
    ASSERT_EQ(made->saved().size(), 2u);
    EXPECT_NE(made->saved()[0].id, made->saved()[1].id);
    std::set<std::string> lineIDs;
    for (const BattleDeckSummary& summary : made->saved()) {
        const auto stored = fixture.decks->battleDeck(summary.id);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->source, BattleDeckSource::recommendation);
        EXPECT_EQ(stored->name, "Blazing Tempo");
        for (const BattleDeckCard& line : stored->cards) {
            EXPECT_EQ(line.deckID, summary.id);
            lineIDs.insert(line.id.rawValue());
        }
    }
    EXPECT_EQ(lineIDs.size(), 4u);
}

TEST_F(DecksDashboardViewModelTest, ABlankDeckIsManualEmptyAndInThePagesFormat)
{
    auto made = model();
    made->setFormatID(BattleFormatID("expanded"));
    const BattleDeckID id = QCoro::waitFor(made->createBlankDeck());
    EXPECT_TRUE(made->saved().empty());
    const auto stored = fixture.decks->battleDeck(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->source, BattleDeckSource::manual);
    EXPECT_TRUE(stored->cards.empty());
    EXPECT_EQ(stored->formatID, BattleFormatID("expanded"));
    EXPECT_EQ(stored->name, L10n::text("decks.new_deck_name"));
}

TEST_F(DecksDashboardViewModelTest, DuplicateFavouriteAndDeleteReloadTheSavedList)
{
    auto made = model();
    const BattleDeckID id = QCoro::waitFor(made->createBlankDeck());
    QCoro::waitFor(made->duplicate(id));
    ASSERT_EQ(made->saved().size(), 2u);
    QCoro::waitFor(made->toggleFavorite(id, true));
    EXPECT_EQ(made->saved().front().id, id);
    EXPECT_TRUE(made->saved().front().isFavorite);
    QCoro::waitFor(made->deleteDeck(id));
    ASSERT_EQ(made->saved().size(), 1u);
    EXPECT_NE(made->saved().front().id, id);
    EXPECT_TRUE(testing::deckTaskFailure(made->duplicate(id)));
}

TEST_F(DecksDashboardViewModelTest, FreshnessTurnsStaleOnlyPastFourteenDays)
{
    CompetitiveDeckStore(fixture.database()).recordCompetitiveRefresh(BattleFormatID("standard"), "limitless", 1, 1);
    const Timestamp last = *CompetitiveDeckStore(fixture.database()).competitiveLastSuccess(BattleFormatID("standard"));
    for (const auto& [age, stale] : std::vector<std::pair<std::int64_t, bool>>{{1'209'600, false}, {1'209'601, true}}) {
        fixture.now = last + std::chrono::seconds(age);
        auto made = model();
        QCoro::waitFor(made->load());
        EXPECT_EQ(made->freshness(), last);
        EXPECT_EQ(made->stale(), stale) << age;
    }
    auto unrefreshed = model();
    unrefreshed->setFormatID(BattleFormatID("expanded"));
    QCoro::waitFor(unrefreshed->load());
    EXPECT_FALSE(unrefreshed->freshness().has_value());
    EXPECT_FALSE(unrefreshed->stale());
}

// Holds the first request until the test lets it fail.
class HeldCompetitiveProvider final : public CompetitiveDeckProvider {
public:
    std::vector<CompetitiveTournamentRecord> tournaments(const std::string&, const std::string&, std::int64_t,
                                                         const CancellationToken&) override
    {
        ++requests;
        started.set_value();
        release.get_future().wait();
        throw AppError::apiUnavailable("limitless");
    }
    std::vector<CompetitiveStandingRecord> standings(const std::string&, const CancellationToken&) override
    {
        return {};
    }

    std::atomic_int requests = 0;
    std::promise<void> started;
    std::promise<void> release;
};

TEST_F(DecksDashboardViewModelTest, ARefreshAskedForDuringARefreshReturnsAtOnce)
{
    auto provider = std::make_shared<HeldCompetitiveProvider>();
    auto dependencies = fixture.dependencies();
    dependencies.makeCompetitiveProvider = [provider] { return provider; };
    DecksDashboardViewModel made(dependencies);
    auto first = made.refreshCompetitive();
    provider->started.get_future().wait();
    EXPECT_TRUE(made.isRefreshingMeta());
    auto second = made.refreshCompetitive();
    EXPECT_TRUE(second.isReady());
    EXPECT_TRUE(made.isRefreshingMeta());
    provider->release.set_value();
    QCoro::waitFor(std::move(first));
    EXPECT_FALSE(made.isRefreshingMeta());
    EXPECT_EQ(provider->requests, 1);
    EXPECT_EQ(made.errorMessage(), L10n::text("error.generic"));
}

// ---- Wishlist ----

TEST_F(DecksDashboardViewModelTest, AFailedWishlistEntryLeavesTheOthersWrittenAndThrows)
{
    fixture.database().execute("CREATE TRIGGER refuse_raichu BEFORE INSERT ON wishlist_items "
                               "WHEN NEW.card_id = 'card.tcgdex.base1-14' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    fixture.database().execute("UPDATE wishlist_items SET notes = 'binder page 3' WHERE id = 'wish-mr-mime';");
    auto made = model();
    const auto missing = [](const char* card) {
        DeckMissingCard entry;
        entry.cardID = CardID(card);
        entry.name = card;
        entry.missing = 2;
        return entry;
    };
    DeckMissingCard nameOnly;
    nameOnly.name = "Unknown card";
    EXPECT_TRUE(testing::deckTaskFailure(made->addMissingToWishlist(
        {missing(DashKeys::raichu), missing(DashKeys::charizard), nameOnly, missing(DashKeys::mrMime)})));
    const auto entries = [&](const char* card) {
        return fixture.database().scalarInt("SELECT COUNT(*) FROM wishlist_items WHERE card_id = ?;",
                                            [&](SQLiteStatement& s) { s.bind(std::string(card), 1); });
    };
    EXPECT_EQ(entries(DashKeys::raichu), 0);
    EXPECT_EQ(entries(DashKeys::charizard), 1);
    EXPECT_EQ(entries(DashKeys::mrMime), 1);
    const auto kept = fixture.database().queryOne(
        "SELECT priority, notes FROM wishlist_items WHERE id = 'wish-mr-mime';", [](SQLiteStatement&) {},
        [](SQLiteStatement& row) { return row.text(0).value_or("") + "|" + row.text(1).value_or(""); });
    EXPECT_EQ(kept, "high|binder page 3");
}

// ---- Generation ----

TEST_F(DecksDashboardViewModelTest, OfTwoQuickGenerationsOnlyTheSecondPublishes)
{
    fixture.decks->candidates = [] { return std::vector<DeckEngineCard>(); };
    fixture.recommender->answer = [](const DeckRecommendationRequest& request) {
        return std::vector{dashboardRecommendation(std::string(toString(request.goal)), {})};
    };
    auto made = model();
    QSignalSpy published(made.get(), &DecksDashboardViewModel::recommendationsChanged);
    auto first = made->generateDeck();
    made->setGoal(DeckRecommendationGoal::aggressive);
    auto second = made->generateDeck();
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(published.count(), 1);
    ASSERT_EQ(made->recommendations().size(), 1u);
    EXPECT_EQ(made->recommendations().front().id, "aggressive");
    EXPECT_EQ(made->lastGeneratedRequest()->goal, DeckRecommendationGoal::aggressive);
    EXPECT_EQ(fixture.recommender->calls, 1);
    EXPECT_FALSE(fixture.recommender->ranOnMainThread);
    EXPECT_FALSE(made->progress().has_value());
    EXPECT_FALSE(made->recommendationStale());
    made->setGoal(DeckRecommendationGoal::mostConsistent);
    EXPECT_TRUE(made->recommendationStale());
}

TEST_F(DecksDashboardViewModelTest, ACancelledGenerationPublishesNothing)
{
    fixture.recommender->answer = [](const DeckRecommendationRequest&) {
        return std::vector{dashboardRecommendation("late", {})};
    };
    auto made = model();
    QSignalSpy published(made.get(), &DecksDashboardViewModel::recommendationsChanged);
    auto running = made->generateDeck();
    EXPECT_EQ(made->progress(), "decks.analyzing");
    made->cancelGeneration();
    QCoro::waitFor(std::move(running));
    EXPECT_FALSE(made->progress().has_value());
    EXPECT_EQ(published.count(), 0);
    EXPECT_FALSE(made->hasGenerated());
    EXPECT_EQ(fixture.recommender->calls, 0);
}

TEST_F(DecksDashboardViewModelTest, EmptyAndFailedGenerationsSayWhy)
{
    auto made = model();
    QCoro::waitFor(made->generateDeck());
    EXPECT_TRUE(made->hasGenerated());
    EXPECT_EQ(made->errorMessage(), L10n::text("decks.no_recommendation_collection"));
    made->setCandidatePool(DeckCandidatePool::eligibleCatalog);
    QCoro::waitFor(made->generateDeck());
    EXPECT_EQ(made->errorMessage(), L10n::text("decks.no_recommendation"));
    // The engine saw the real candidates of the catalog and the build-around card.
    EXPECT_EQ(fixture.recommender->calls, 2);

    fixture.decks->refuseCandidates = true;
    auto failing = model();
    QCoro::waitFor(failing->generateDeck());
    EXPECT_EQ(failing->errorMessage(), L10n::text("error.generic"));
    EXPECT_TRUE(failing->hasGenerated());
    EXPECT_TRUE(failing->recommendations().empty());
    EXPECT_FALSE(failing->lastGeneratedRequest().has_value());
    EXPECT_FALSE(failing->progress().has_value());
}

TEST_F(DecksDashboardViewModelTest, WithoutTheEngineGenerationIsUnavailable)
{
    auto dependencies = fixture.dependencies();
    dependencies.recommender = nullptr;
    EXPECT_FALSE(DecksDashboardViewModel(dependencies).canGenerate());
    EXPECT_TRUE(model()->canGenerate());
}

} // namespace
} // namespace tessavane
