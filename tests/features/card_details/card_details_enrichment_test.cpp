/*
 * Runs the card page against an HTTP server on the local machine and checks that a press on the
 * enrich button brings in gameplay data that the database lacks. SetUp serves one card document
 * and strips the same card's gameplay from the fixture database, so what the page later shows must
 * come from the request. The page is built over that database with a provider whose base URL
 * points at the server. Loading and fetching finish asynchronously, so the tests poll with
 * eventually before they look up widgets by object name. TearDown drains background work while the
 * server and the database still exist.
 */
#include "data/providers/tcgdex/provider/tcgdex_provider.h"
#include "data/providers/tcgdex/scheduling/http_tcgdex_transport.h"
#include "data/providers/tcgdex/tcgdex_test_support.h"
#include "features/card_details/card_details_view.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/feedback/user_action_feedback_center.h"
#include "foundation/network/curl_http_transport.h"
#include "services/catalog_provider/app_catalog_provider.h"
#include "support/local_http_server.h"
#include "support/manual_timer_source.h"

#include <QAbstractButton>
#include <QLabel>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using testing::CatalogFixtureKeys::raichu;

// The card's full document as the TCGdex API serves it.
constexpr const char* raichuDocument = R"({"id":"base1-14","localId":"14","name":"Raichu","category":"Pokemon",
    "hp":80,"types":["Lightning"],"stage":"Stage1","evolveFrom":"Pikachu","rarity":"Rare",
    "abilities":[{"type":"Pokemon Power","name":"Static Charge","effect":"Once during your turn, flip a coin."}],
    "attacks":[{"name":"Agility","cost":["Lightning","Colorless","Colorless"],"damage":20},
               {"name":"Thunder","cost":["Lightning","Lightning","Lightning","Colorless"],"damage":60}],
    "weaknesses":[{"type":"Fighting","value":"×2"}],"retreat":1,
    "set":{"id":"base1","name":"Base Set"}})";

// Gives null when no descendant has both this object name and type T, so the same lookup serves
// the checks that a widget is present and that it is absent.
template <typename T = QWidget> T* child(const QWidget& root, const char* name)
{
    return root.findChild<T*>(QString::fromLatin1(name));
}

// The page in each test is a local, so it is destroyed before TearDown runs and before the members
// it borrows from: the database fixture and the feedback center.
class CardDetailsEnrichmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is the "/v2" base from tcgdexProvider, then the language, then the card id. The
        // route, the provider's base URL and the requestCount check have to agree on it.
        server.route("GET", "/v2/en/cards/base1-14", [](const testing::LocalHTTPRequest&) {
            auto response = LocalHTTPResponse::text(raichuDocument);
            // The response is built as plain text, so the JSON content type is added by hand.
            response.headers.push_back({"content-type", "application/json"});
            return response;
        });
        server.start();
        // Runs before a page is created, so the first load already sees the card as not hydrated
        // and without gameplay.
        forgetGameplay(raichu);
    }

    void TearDown() override
    {
        // The first wait lets running pool work end, and processEvents then delivers what that
        // work posted to this thread. Those handlers may start new pool work, hence the second
        // wait: a worker still running after TearDown could touch members that are being
        // destroyed.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
    }

    // As a catalog package leaves a card whose full record was never fetched.
    void forgetGameplay(const std::string& cardID)
    {
        auto& database = fixture.catalog.database();
        // The order matters for the first two statements: costs are found through card_attacks, so
        // if the attacks went first the subquery would match nothing and the costs would stay
        // behind. Each statement has exactly one placeholder, the card id, which is why one binder
        // with index 1 serves the whole list.
        for (const char* sql : {
                 "DELETE FROM card_attack_costs WHERE attack_id IN (SELECT id FROM card_attacks WHERE card_id = ?);",
                 "DELETE FROM card_attacks WHERE card_id = ?;",
                 "DELETE FROM card_abilities WHERE card_id = ?;",
                 "DELETE FROM card_weaknesses WHERE card_id = ?;",
                 "DELETE FROM card_resistances WHERE card_id = ?;",
                 "UPDATE cards SET is_hydrated = 0, retreat_cost = NULL WHERE id = ?;",
             }) {
            database.run(sql, [&](SQLiteStatement& statement) { statement.bind(cardID, 1); });
        }
    }

    // Puts together the provider chain with a curl transport, so a fetch really travels over a
    // socket to the server. The clock, the observer and the traffic gate are test or no-op
    // versions. The server must already be started, because its URL is read here.
    std::shared_ptr<CatalogProvider> tcgdexProvider()
    {
        const TCGdexConfiguration settings(server.url("/v2"), 20, 4, 2000ms, TCGdexThrottlePolicy::production(),
                                           "Tessavane/1.0 (test)");
        auto scheduler = std::make_shared<TCGdexRequestScheduler>(
            settings, std::nullopt, std::make_shared<testing::TestTCGdexClock>(),
            std::make_shared<NoOpTCGdexRequestObserver>(), std::make_shared<NoOpTCGdexTrafficGate>());
        auto transport = std::make_shared<HTTPTCGdexTransport>(std::make_shared<CurlHTTPTransport>(), 20);
        // The same settings object goes to the scheduler, the client and the provider, so they
        // agree on the base URL and the limits.
        return std::make_shared<AppCatalogProvider>(std::make_shared<TCGdexProvider>(
            CatalogLanguage::english, settings, TCGdexHTTPClient(settings, scheduler, transport)));
    }

    // Returns as soon as the page is shown, which can be before its data has loaded; callers wait
    // for State::loaded first. A null provider is a valid argument and stands for an app without a
    // catalog source.
    std::unique_ptr<CardDetailsView> show(std::shared_ptr<CatalogProvider> provider)
    {
        CardDetailsDependencies dependencies;
        // The fixture owns the facade; the page only borrows it.
        dependencies.store = std::shared_ptr<SQLiteCardRepository>(std::shared_ptr<void>(), &fixture.repository);
        dependencies.database = fixture.database;
        dependencies.notifications = &fixture.notifications;
        dependencies.catalogProvider = std::move(provider);
        CardDetailsPageServices services;
        services.dependencies = std::move(dependencies);
        services.collectionItems = fixture.services();
        services.feedback = &center;
        auto page = std::make_unique<CardDetailsView>(CardDetailsIdentity::catalog(CardID(raichu)),
                                                      CardDetailOrigin::catalog, std::move(services));
        page->resize(900, 1400);
        page->show();
        return page;
    }

    // Collects the texts in the order findChildren walks the widget tree. The comparisons
    // therefore check the order of the entries as well as their content: "Agility" has to come
    // before "Thunder", as in the served document.
    static QStringList labels(const QWidget& root, const char* name)
    {
        QStringList texts;
        for (const QLabel* label : root.findChildren<QLabel*>(QString::fromLatin1(name))) {
            texts << label->text();
        }
        return texts;
    }

    LocalHTTPServer server;
    testing::CollectionItemModelFixture fixture;
    UserActionFeedbackCenter center{std::make_shared<testing::ManualTimerSource>()};
};

TEST_F(CardDetailsEnrichmentTest, ACardNeverFetchedInFullLoadsItsGameplayFromTheProviderOnRequest)
{
    const auto page = show(tcgdexProvider());
    ASSERT_TRUE(eventually([&] { return page->state() == CardDetailsView::State::loaded; }));
    // This absence is what gives the later check its meaning: the gameplay section can appear only
    // after the click.
    EXPECT_EQ(child(*page, "cardDetails.gameplay"), nullptr);
    auto* enrich = child<QAbstractButton>(*page, "cardDetails.enrich");
    ASSERT_NE(enrich, nullptr);
    EXPECT_EQ(enrich->text(), QStringLiteral("Load additional card details"));

    enrich->click();
    // The section shows up only once the answer has been fetched and the page has taken it in, so
    // its appearance is the signal that the checks below may run.
    ASSERT_TRUE(eventually([&] { return child(*page, "cardDetails.gameplay") != nullptr; }));
    // One press costs exactly one request, so a retry or a second fetch of the same card would
    // fail here.
    EXPECT_EQ(server.requestCount("/v2/en/cards/base1-14"), 1U);
    EXPECT_EQ(labels(*page, "cardDetails.attack.name"), (QStringList{"Agility", "Thunder"}));
    EXPECT_EQ(labels(*page, "cardDetails.ability.name"), QStringList{"Static Charge"});
    // The document spells the type "Pokemon Power"; the page shows it with the accent.
    EXPECT_EQ(labels(*page, "cardDetails.ability.type"), QStringList{QStringLiteral("Pokémon Power")});
    auto* weakness = child(*page, "cardDetails.row.card.weakness");
    ASSERT_NE(weakness, nullptr);
    // The value label is looked up inside the weakness row, so a value label in another row cannot
    // match. The text joins the served type "Fighting" and value "×2" with a space.
    EXPECT_EQ(child<QLabel>(*weakness, "cardDetails.row.value")->text(), QStringLiteral("Fighting ×2"));
    // Hydrated now: the control is gone and the card stays in the set the page showed.
    EXPECT_EQ(child(*page, "cardDetails.enrich"), nullptr);
    EXPECT_EQ(page->model()->snapshot()->catalog.set.id, SetID(testing::CatalogFixtureKeys::baseSet));
}

TEST_F(CardDetailsEnrichmentTest, WithoutAProviderTheControlIsNotOffered)
{
    const auto page = show(nullptr);
    ASSERT_TRUE(eventually([&] { return page->state() == CardDetailsView::State::loaded; }));
    EXPECT_EQ(child(*page, "cardDetails.enrich"), nullptr);
    // The server is running, but nothing on this page was given its address, so even the initial
    // load must leave its request list empty.
    EXPECT_EQ(server.requests().size(), 0U);
}

} // namespace
} // namespace tessavane
