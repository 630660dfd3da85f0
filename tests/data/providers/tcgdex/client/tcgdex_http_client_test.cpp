/*
 * Runs the HTTP client and the asset client against a transport that answers from a table, with a
 * scheduler driven by a test clock. A test fills the table, calls a client, and then looks at the
 * result together with what the transport was sent, which request class the scheduler recorded and
 * what was logged. Client, scheduler and transport are joined by shared pointers, so the tests can
 * inspect the same objects the clients use.
 */
#include "data/providers/tcgdex/client/tcgdex_asset_client.h"
#include "data/providers/tcgdex/client/tcgdex_http_client.h"
#include "data/providers/tcgdex/tcgdex_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using testing::httpResponse;
using testing::providerErrorOf;
using testing::TCGdexLogCapture;
using testing::TestTCGdexClock;

// Answers from a table by URL; an entry without a response stands for an answer that is no HTTP response.
class TableTransport : public TCGdexTransport {
public:
    // The request is recorded before the lookup, so it is counted even when its URL is not in the
    // table and at() throws. The lock covers calls from several threads, but tests touch both
    // fields without it and must do so while no request is running.
    TCGdexTransportResult data(const HTTPRequest& request, const CancellationToken&) override
    {
        std::lock_guard lock(m_mutex);
        sent.push_back(request);
        const auto& answer = answers.at(request.url);
        if (!answer) {
            return {"not http", std::nullopt};
        }
        return {answer->body, *answer};
    }

    std::map<std::string, std::optional<HTTPResponse>> answers;
    std::vector<HTTPRequest> sent;

private:
    std::mutex m_mutex;
};

struct Card {
    std::string name;
};

// A strict reader in miniature: a missing "name" is a shape failure with its key path.
Card decodeCard(const std::string& bytes)
{
    // Text that is not JSON makes parse throw the library's own exception, so this reader fails in
    // two ways. The client has to report both as a decoding error.
    const auto json = nlohmann::json::parse(bytes);
    if (!json.contains("name")) {
        throw TCGdexDecodingError("keyNotFound path=.name");
    }
    return {json.at("name").get<std::string>()};
}

class TCGdexHTTPClientTest : public ::testing::Test {
protected:
    // Members are initialized in the order of declaration, so transport and scheduler must stay
    // above the client that is built from them.
    std::shared_ptr<TableTransport> transport = std::make_shared<TableTransport>();
    std::shared_ptr<TCGdexRequestScheduler> scheduler = std::make_shared<TCGdexRequestScheduler>(
        TCGdexThrottlePolicy::production(), std::make_shared<TestTCGdexClock>());
    TCGdexHTTPClient client{scheduler, transport};
    TCGdexLogCapture log;
    const std::string cardURL = "https://api.example.test/v2/en/cards/base1-4";
};

TEST_F(TCGdexHTTPClientTest, DecodesWithTheCallersFunctionAndKeepsTheBytes)
{
    transport->answers[cardURL] = httpResponse(200, R"({"name":"Charizard"})");
    const auto response = client.get(cardURL, decodeCard);
    EXPECT_EQ(response.record.name, "Charizard");
    EXPECT_EQ(response.bytes, R"({"name":"Charizard"})");
    // The call names no request class, yet the request is recorded as a card request.
    EXPECT_EQ(scheduler->requestStarts().at(0).requestClass, TCGdexRequestClass::card);
}

TEST_F(TCGdexHTTPClientTest, DescribesAndLogsDecodingFailures)
{
    struct Case {
        std::string body;
        std::string description;
        std::string line;
    };
    // The second body is cut off, so its message comes from the JSON library. It is left empty
    // here and not compared by wording, only by its place at the end of the log line. The logged
    // path leaves out scheme and host.
    const std::vector<Case> cases{
        {R"({"id":"base1-4"})", "keyNotFound path=.name",
         "[TCGdex] decode-failure path=/v2/en/cards/base1-4 detail=keyNotFound path=.name"},
        {R"({"name":)", "", "[TCGdex] decode-failure path=/v2/en/cards/base1-4 "},
    };
    for (const auto& entry : cases) {
        // A new capture in each round keeps the failure line of the round before out of the count
        // below.
        TCGdexLogCapture capture;
        transport->answers[cardURL] = httpResponse(200, entry.body);
        const auto error = providerErrorOf([&] { client.get(cardURL, decodeCard); });
        EXPECT_EQ(error.kind(), CatalogProviderError::Kind::decoding);
        if (!entry.description.empty()) {
            EXPECT_EQ(error.text(), entry.description);
        }
        const auto lines = capture.startingWith("[TCGdex] decode-failure");
        // The lines are indexed next, so a wrong count has to stop the test here.
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_TRUE(lines[0].starts_with(entry.line)) << lines[0];
        EXPECT_TRUE(lines[0].ends_with(error.text())) << lines[0];
        EXPECT_EQ(capture.records().back().level, AppLogLevel::error);
    }
}

TEST_F(TCGdexHTTPClientTest, AnAnswerThatIsNoHTTPResponseFails)
{
    transport->answers[cardURL] = std::nullopt;
    EXPECT_EQ(providerErrorOf([&] { client.getData(cardURL); }),
              CatalogProviderError::transport("Missing HTTP response"));
    // One recorded request shows that this failure is not retried.
    EXPECT_EQ(transport->sent.size(), 1U);
}

TEST_F(TCGdexHTTPClientTest, EndingASessionLogsTheSummary)
{
    client.beginSyncSession();
    // The summary is taken while the session is still open. No request runs between this call and
    // the end of the session, so the logged text must match it exactly.
    const auto summary = client.currentMetrics().formattedSummary();
    client.endSyncSessionAndLogMetrics();
    const auto lines = log.startingWith("[TCGdex] Sync metrics");
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0], "[TCGdex] Sync metrics\n" + summary);
    EXPECT_EQ(log.records().back().level, AppLogLevel::info);
    EXPECT_TRUE(client.snapshotMetrics().syncFinishedAt.has_value());
}

TEST(TCGdexAssetClientTest, FetchesPicturesAsOtherRequestsAskingForImages)
{
    auto transport = std::make_shared<TableTransport>();
    auto scheduler = std::make_shared<TCGdexRequestScheduler>(TCGdexThrottlePolicy::production(),
                                                              std::make_shared<TestTCGdexClock>());
    TCGdexAssetClient client(scheduler, transport);
    const std::string url = "https://assets.tcgdex.net/en/base/base1/4/high.webp";
    transport->answers[url] = httpResponse(200, "RIFF");
    // The query makes this a separate key in the table, so one client can be shown both a success
    // and a 404 without changing the answers in between.
    transport->answers[url + "?x"] = httpResponse(404);
    EXPECT_EQ(client.fetchData(url, std::nullopt, CatalogRequestPriority::background),
              (std::vector<std::uint8_t>{'R', 'I', 'F', 'F'}));
    // Comparing the whole vector fixes the order of the headers as well as their values, and a
    // header added to picture requests would fail here.
    EXPECT_EQ(transport->sent.at(0).headers, (std::vector<HTTPHeader>{{"Accept", "image/*,application/octet-stream"},
                                                                      {"Accept-Encoding", "gzip, deflate"},
                                                                      {"User-Agent", "Tessavane/1.0 (catalog-sync)"}}));
    EXPECT_EQ(scheduler->requestStarts().at(0).requestClass, TCGdexRequestClass::other);
    EXPECT_EQ(providerErrorOf([&] { client.fetchData(url + "?x", std::nullopt, CatalogRequestPriority::interactive); }),
              CatalogProviderError::notFound());
    // Host names are compared without regard to letter case, while a file URL is refused.
    EXPECT_TRUE(client.canFetch("https://ASSETS.tcgdex.net/x.png"));
    EXPECT_FALSE(client.canFetch("file:///x.png"));
    // The same kind of base ends in low.webp for a small card picture and in .png for a set logo,
    // so the kind must reach the resolver.
    EXPECT_EQ(client.resolvedFetchURL("https://assets.tcgdex.net/en/base/base1/4", CatalogArtworkKind::cardSmall),
              "https://assets.tcgdex.net/en/base/base1/4/low.webp");
    EXPECT_EQ(client.resolvedFetchURL("https://assets.tcgdex.net/univ/base/base1/logo", CatalogArtworkKind::setLogo),
              "https://assets.tcgdex.net/univ/base/base1/logo.png");
}

} // namespace
} // namespace tessavane
