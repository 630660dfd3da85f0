/*
 * Tests how the CouchDB sync provider copes with server answers that are malformed, too deep, too
 * large, busy or absent. Most tests run a local HTTP server with a ready zone and replace its
 * change-feed route with a hand-built answer, then compare the records, the set-aside list and the
 * token of the fetched page. The main rule is that one unreadable row is named and passed over,
 * while a feed whose frame cannot be read fails as a whole. The last test repeats the main cases
 * against a CouchDB-protocol server when one is installed.
 */
#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "foundation/network/curl_http_transport.h"
#include "models/cloud_sync/sync_json.h"
#include "support/couch_test_server.h"
#include "support/local_http_server.h"
#include "support/manual_cancellable_wait.h"

#include <future>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using testing::LocalHTTPRequest;
using testing::LocalHTTPResponse;
using testing::LocalHTTPServer;
using testing::ManualCancellableWait;
using namespace std::chrono_literals;

// A valid record in which only the name varies, so a test can spoil one thing and know that the
// rest is readable.
PersonalSyncRecord answerCopy(const std::string& name)
{
    PersonalSyncRecord record;
    record.recordType = SyncEntityType::collectionItem;
    record.recordName = name;
    record.syncVersion = 2;
    record.originDeviceID = "device-a";
    record.updatedAt = "2025-01-01T00:00:00.000Z";
    record.fields = {{"quantity", "1"}};
    return record;
}

// A document as the provider writes one, with `payload` as its payload text.
nlohmann::json answerDocument(const std::string& name, const std::string& payload)
{
    return {{"_id", name}, {"_rev", "1-a"}, {"payload", payload}, {"cloudSchemaVersion", 1}};
}

// The row is joined as text, so documentText may be nested far deeper than a JSON value built
// here. `extraMembers` goes in front of "changes" and must end with its own comma when it is not
// empty. Sequence 2 is written as "2-x".
std::string answerRow(int sequence, const std::string& name, const std::string& documentText,
                      const std::string& extraMembers = {})
{
    return R"({"seq":")" + std::to_string(sequence) + R"(-x","id":")" + name + R"(",)" + extraMembers +
           R"("changes":[{"rev":"1-a"}],"doc":)" + documentText + "}";
}

// The token of a fetched page ends in lastSequence, whatever sequences the rows carry.
std::string changesAnswer(const std::vector<std::string>& rows, const std::string& lastSequence, int pending = 0)
{
    std::string answer = R"({"results":[)";
    for (std::size_t index = 0; index < rows.size(); ++index) {
        answer += (index == 0 ? "" : ",") + rows[index];
    }
    return answer + R"(],"last_seq":")" + lastSequence + R"(","pending":)" + std::to_string(pending) + "}";
}

// Opening and closing brackets balance, so the text is valid JSON at any depth: nestedArrays(2) is
// "[[]]". Depth is then the only thing wrong with it.
std::string nestedArrays(std::size_t levels)
{
    return std::string(levels, '[') + std::string(levels, ']');
}

std::vector<std::string> namesOf(const std::vector<PersonalSyncRecord>& records)
{
    std::vector<std::string> names;
    for (const auto& record : records) {
        names.push_back(record.recordName);
    }
    return names;
}

// A page without a token gives an empty text, so a missing token fails a comparison instead of
// being dereferenced.
std::string tokenText(const PersonalSyncFetch& page)
{
    return page.token ? std::string(page.token->begin(), page.token->end()) : std::string();
}

// Just enough of the protocol for one signed-in user whose zone exists: the change feed is the test's.
class CannedFeedServer {
public:
    // The 412 with file_exists is CouchDB's answer for a database that is already there. The zone
    // generation "gen" from the metadata document is the part before the bar in the tokens
    // expected below. A test can route a path again later to change its answer.
    CannedFeedServer()
    {
        server.route("GET", "/_session", LocalHTTPResponse::text(R"({"ok":true,"userCtx":{"name":"u","roles":[]}})"));
        server.route("GET", "/", LocalHTTPResponse::text(R"({"couchdb":"Welcome","uuid":"canned"})"));
        server.route("PUT", "/db", LocalHTTPResponse::text(R"({"error":"file_exists"})", 412));
        server.route(
            "GET", "/db/TessavaneCloudMetadata",
            LocalHTTPResponse::text(R"({"_id":"TessavaneCloudMetadata","_rev":"1-m","zoneGeneration":"gen"})"));
        server.start();
    }

    // The login is copied into the callback, so the provider does not depend on this local
    // variable. The wait object is shared with the test, which can then inspect or hold the
    // provider's pauses.
    std::shared_ptr<CouchPersonalSyncProvider> provider()
    {
        const CouchSyncLogin login{server.baseURL(), "u", "p", "db"};
        return std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
            .login = [login] { return std::optional(login); },
            .transport = std::make_shared<CurlHTTPTransport>(),
            .wait = waits,
        });
    }

    // The "limit" of every change-feed request, in order.
    std::vector<int> limits() const
    {
        // Taken from the recorded requests, so it also shows how often the feed was asked.
        std::vector<int> asked;
        for (const auto& request : server.requests()) {
            const auto at = request.target.find("limit=");
            if (request.path == "/db/_changes" && at != std::string::npos) {
                // Six is the length of "limit="; stoi stops at the first character that is not a
                // digit, such as the & before the next parameter.
                asked.push_back(std::stoi(request.target.substr(at + 6)));
            }
        }
        return asked;
    }

    LocalHTTPServer server;
    std::shared_ptr<ManualCancellableWait> waits = std::make_shared<ManualCancellableWait>();
};

TEST(CouchProviderAnswersTest, ARowThatCannotBeReadIsSetAsideByNameAndTheTokenMovesPastIt)
{
    auto deepPayload = SyncJSON::encode(answerCopy("bad"));
    // Position 1 is just behind the opening brace, so the new member comes first and the text
    // stays valid JSON. Working on the text avoids building a value 100'000 levels deep.
    deepPayload.insert(1, R"("future":)" + nestedArrays(100'000) + ",");
    auto wrongTypes = nlohmann::json::parse(SyncJSON::encode(answerCopy("bad")));
    wrongTypes["syncVersion"] = "2";
    auto unknownKind = nlohmann::json::parse(SyncJSON::encode(answerCopy("bad")));
    unknownKind["recordType"] = "shoebox";
    auto deepDocument = answerDocument("bad", SyncJSON::encode(answerCopy("bad"))).dump();
    deepDocument.insert(1, R"("extra":)" + nestedArrays(100'000) + ",");
    // Three million levels take about six million characters, still below the answer limit, so the
    // depth and not the size must be what sets the row aside.
    auto deeperDocument = answerDocument("bad", SyncJSON::encode(answerCopy("bad"))).dump();
    deeperDocument.insert(1, R"("extra":)" + nestedArrays(3'000'000) + ",");
    auto payloadNumber = answerDocument("bad", "");
    payloadNumber["payload"] = 5;
    // The record itself is readable here; its cards are a JSON object where an array is expected.
    auto deckWithUnreadableCards = answerCopy("bad");
    deckWithUnreadableCards.recordType = SyncEntityType::battleDeck;
    deckWithUnreadableCards.fields = {{"name", "Fire"}, {"cards", R"({"l-a":2})"}};
    // The document's id becomes a number while the row's id stays "bad", so the row can still be
    // named.
    auto idNumber = answerDocument("bad", SyncJSON::encode(answerCopy("bad")));
    idNumber["_id"] = 7;

    struct Case {
        const char* name;
        std::string row;
        std::string reason;
    };
    // The bad row has sequence 2 in all cases. Payload faults are encoded twice, once as the
    // payload's text and again inside the document, so the outer JSON remains valid. Two rows are
    // bad in themselves: one marks the deletion with 1 instead of true, the other brings no
    // document.
    const std::vector<Case> cases = {
        {"deep payload", answerRow(2, "bad", answerDocument("bad", deepPayload).dump()), "payload_too_deep"},
        {"deep document", answerRow(2, "bad", deepDocument),
         "change_row_unreadable: JSON nested deeper than 64 levels"},
        {"very deep document", answerRow(2, "bad", deeperDocument),
         "change_row_unreadable: JSON nested deeper than 64 levels"},
        {"wrong field types", answerRow(2, "bad", answerDocument("bad", wrongTypes.dump()).dump()),
         "payload_wrong_types"},
        {"unknown kind", answerRow(2, "bad", answerDocument("bad", unknownKind.dump()).dump()), "unknown_record_type"},
        {"payload not JSON", answerRow(2, "bad", answerDocument("bad", "not json {").dump()), "payload_not_json"},
        {"payload not text", answerRow(2, "bad", payloadNumber.dump()), "payload_not_text"},
        {"deck cards unreadable",
         answerRow(2, "bad", answerDocument("bad", SyncJSON::encode(deckWithUnreadableCards)).dump()),
         "cards_unreadable: cards is not a JSON array"},
        {"document id not text", answerRow(2, "bad", idNumber.dump()), "document_without_id"},
        {"deleted not a boolean",
         answerRow(2, "bad", R"({"_id":"bad","_rev":"2-b","_deleted":true})", R"("deleted":1,)"),
         "change_row_deleted_not_boolean"},
        {"no document", R"({"seq":"2-x","id":"bad","changes":[]})", "change_row_without_document"},
    };
    CannedFeedServer canned;
    const auto provider = canned.provider();
    for (const auto& testCase : cases) {
        // Readable rows on both sides show that the bad one costs neither what came before nor
        // what follows.
        const auto first =
            answerRow(1, "item-1", answerDocument("item-1", SyncJSON::encode(answerCopy("item-1"))).dump());
        const auto last =
            answerRow(3, "item-2", answerDocument("item-2", SyncJSON::encode(answerCopy("item-2"))).dump());
        canned.server.route("GET", "/db/_changes",
                            LocalHTTPResponse::text(changesAnswer({first, testCase.row, last}, "3-x")));
        // Without a token the fetch starts from the beginning, so one provider can serve all
        // cases.
        const auto page = provider->fetchChanges(std::nullopt);
        EXPECT_EQ(namesOf(page.records), (std::vector<std::string>{"item-1", "item-2"})) << testCase.name;
        EXPECT_EQ(page.setAside, (std::vector<PersonalSyncSetAsideRecord>{{"bad", testCase.reason}})) << testCase.name;
        // The token holds the feed's last sequence, 3-x, and not 1-x, the last one before the bad
        // row; otherwise the same row would come back on the next fetch.
        EXPECT_EQ(tokenText(page), "gen|3-x") << testCase.name;
        EXPECT_FALSE(page.moreComing) << testCase.name;
    }
}

TEST(CouchProviderAnswersTest, EveryMemberOfTheFeedIsTypeCheckedBeforeItIsRead)
{
    CannedFeedServer canned;
    const auto provider = canned.provider();
    // Replaces the whole feed answer and fetches from the start. Errors pass through to the
    // caller.
    const auto answered = [&](const std::string& body) {
        canned.server.route("GET", "/db/_changes", LocalHTTPResponse::text(body));
        return provider->fetchChanges(std::nullopt);
    };
    // In these the frame itself is broken: results that are no array, a sequence that is an
    // object, a list at the top, a text cut short, and no results at all. No token can be relied
    // on then, so the fetch must throw and not return a page.
    for (const std::string body : {R"({"results":{"id":"x"},"last_seq":"1"})", R"({"results":[],"last_seq":{"n":1}})",
                                   R"([{"id":"x"}])", R"({"results":[)", R"({"last_seq":"1"})"}) {
        try {
            answered(body);
            ADD_FAILURE() << body << " was read";
        } catch (const PersonalSyncError& error) {
            EXPECT_EQ(error.failureClass(), CloudSyncFailureClass::partialFailure) << body;
        }
    }
    const auto oddRows = answered(
        R"({"results":[5,{"id":7},{"seq":"1"},{"id":"item-1\u0000x","deleted":true}],"last_seq":3,"pending":"many"})");
    EXPECT_EQ(oddRows.setAside, (std::vector<PersonalSyncSetAsideRecord>{{"", "change_row_not_object"},
                                                                         {"", "change_row_without_id"},
                                                                         {"", "change_row_without_id"},
                                                                         {"", "change_row_id_holds_nul"}}));
    EXPECT_TRUE(oddRows.deletedRecordNames.empty()) << "a name holding a NUL deletes nothing";
    EXPECT_EQ(tokenText(oddRows), "gen|3");
    // A "pending" that is no number leaves the page size to tell whether more is coming.
    EXPECT_FALSE(oddRows.moreComing);
    // A numeric pending count decides even when the page is empty, whereas the four rows above,
    // far below the page size of 500, meant that nothing more was coming.
    EXPECT_TRUE(answered(R"({"results":[],"last_seq":"4","pending":2})").moreComing);
    EXPECT_EQ(canned.limits().back(), 500);
}

// A body sent without a length, so only reading it tells its size.
LocalHTTPResponse unannouncedAnswer(std::string body)
{
    auto answer = LocalHTTPResponse::text(std::move(body));
    answer.omitContentLength = true;
    // Sent in pieces of 256 KiB, so the size becomes known gradually while the body is read.
    answer.chunkBytes = 256 * 1024;
    return answer;
}

TEST(CouchProviderAnswersTest, APageOverItsBudgetIsReadWithoutItsDocumentsAndADocumentTooLargeAloneIsSetAside)
{
    // Far more than the answer budget with the documents; small without them.
    std::string hugeRow = answerRow(1, "item-1", answerDocument("item-1", std::string(900'000, 'x')).dump());
    // Twenty documents of 900'000 characters make about 18 million bytes, over the limit of
    // 16'777'216, although each one alone would fit.
    const auto huge = unannouncedAnswer(changesAnswer(std::vector<std::string>(20, hugeRow), "20-x"));
    const auto bare = LocalHTTPResponse::text(R"({"results":[{"seq":"1-x","id":"item-1","changes":[{"rev":"1-a"}]}],)"
                                              R"("last_seq":"1-x","pending":4})");
    CannedFeedServer canned;
    const auto provider = canned.provider();
    // The same path answers differently depending on whether documents were asked for. Both
    // answers are captured by reference and declared before the server, so they outlive it.
    canned.server.route("GET", "/db/_changes", [&](const LocalHTTPRequest& request) {
        return request.target.find("include_docs=true") != std::string::npos ? huge : bare;
    });
    // Builds the answer to a lookup by key, with one row whose document carries the given payload.
    const auto lookup = [](const std::string& payload) {
        return nlohmann::json{
            {"rows", {{{"key", "item-1"}, {"id", "item-1"}, {"doc", answerDocument("item-1", payload)}}}}}
            .dump();
    };
    canned.server.route("POST", "/db/_all_docs",
                        LocalHTTPResponse::text(lookup(SyncJSON::encode(answerCopy("item-1")))));
    const auto page = provider->fetchChanges(std::nullopt);
    // Two requests for one page: the first with documents, the second without them at the same
    // limit. The document itself then comes from the separate lookup.
    EXPECT_EQ(canned.limits(), (std::vector<int>{500, 500}));
    EXPECT_EQ(namesOf(page.records), std::vector<std::string>{"item-1"});
    EXPECT_TRUE(page.setAside.empty());
    // The bare answer has "pending":4, so more is expected after this page.
    EXPECT_TRUE(page.moreComing);

    // Alone larger than an answer may be: named with what is known of its size, and the feed moves past it.
    canned.server.route("POST", "/db/_all_docs",
                        unannouncedAnswer(lookup(std::string(CouchPersonalSyncProvider::maximumAnswerBytes, 'x'))));
    const auto past = provider->fetchChanges(std::nullopt);
    EXPECT_TRUE(past.records.empty());
    // The payload alone fills the limit and the JSON around it goes over. As no length was
    // announced, only a lower bound of the size can be given.
    EXPECT_EQ(past.setAside,
              (std::vector<PersonalSyncSetAsideRecord>{{"item-1", "document_too_large bytes>16777216"}}));
    // The token moves to the oversized row's sequence, so it does not block later fetches.
    EXPECT_EQ(tokenText(past), "gen|1-x");

    // A lookup of the record itself still fails rather than call it missing.
    try {
        // Here the caller asked for this very record, and an empty result would look as if the
        // server did not have it.
        provider->fetchRecords({"item-1"});
        ADD_FAILURE() << "an answer over the budget was read";
    } catch (const PersonalSyncError& error) {
        EXPECT_EQ(error, PersonalSyncError::classified(CloudSyncFailureClass::serviceUnavailable, std::nullopt,
                                                       "server_answer_too_large"));
    }
}

TEST(CouchProviderAnswersTest, ABusyZoneWaitsAtMostTwoMinutesAndACancelEndsTheWaitAtOnce)
{
    CannedFeedServer canned;
    int saves = 0;
    canned.server.route("PUT", "/db", [&](const LocalHTTPRequest&) {
        // Odd attempts are told the server is busy and even ones that the database exists. The
        // first call below therefore needs two attempts with one wait between them.
        auto answer = LocalHTTPResponse::text(R"({"error":"busy"})", ++saves % 2 == 1 ? 503 : 412);
        answer.headers.push_back({"Retry-After", "86400"});
        return answer;
    });
    const auto provider = canned.provider();
    provider->ensureZone();
    // The server asks for 86'400 seconds, a whole day, and the wait is cut to 120.
    EXPECT_EQ(canned.waits->waits(), std::vector<CancellableWait::Duration>{120s});

    // From here on a wait blocks, so the cancel is certain to fall inside it and not before or
    // after.
    canned.waits->hold();
    const CancellationToken cancellation;
    auto ensuring = std::async(std::launch::async, [&] { provider->ensureZone(cancellation); });
    // Cancelling before the provider is waiting would test an early exit instead of an interrupted
    // wait.
    ASSERT_TRUE(canned.waits->waitUntilWaiting());
    cancellation.cancel();
    // The time limit lets the test fail if the cancel is not noticed, where get() alone would
    // block.
    ASSERT_EQ(ensuring.wait_for(10s), std::future_status::ready);
    EXPECT_THROW(ensuring.get(), CancellationError);
    // Two attempts from the first call and one from the cancelled call: nothing was sent after the
    // cancel.
    EXPECT_EQ(saves, 3);
}

TEST(CouchProviderAnswersTest, AServerThatRefusesConnectionsIsANetworkFailureNotAnAccountOne)
{
    // Nothing listens on this port, so the connection itself is refused.
    const CouchSyncLogin login{"http://127.0.0.1:" + std::to_string(LocalHTTPServer::unusedPort()), "u", "p", "db"};
    CouchPersonalSyncProvider provider({
        .login = [login] { return std::optional(login); },
        .transport = std::make_shared<CurlHTTPTransport>(),
    });
    // Having a login is enough for the account to count as available; the unreachable server shows
    // up later, in ensureZone.
    EXPECT_EQ(provider.accountState(), CloudAccountState::available);
    try {
        provider.ensureZone();
        ADD_FAILURE() << "a refused connection ensured the zone";
    } catch (const PersonalSyncError& error) {
        EXPECT_EQ(error.failureClass(), CloudSyncFailureClass::network);
    }
}

TEST(CouchProviderAnswersTest, DocumentsOnARealServerThatCannotBeReadAreSetAsideAndTheOthersArrive)
{
    if (!testing::CouchTestServer::isAvailable()) {
        GTEST_SKIP() << "the CouchDB-protocol test server is not installed";
    }
    testing::CouchTestServer server;
    // A fresh database name keeps documents of other runs out of the page compared below.
    const CouchSyncLogin login{server.url(), server.username(), server.password(),
                               testing::CouchTestServer::freshDatabaseName()};
    CouchPersonalSyncProvider provider({
        .login = [login] { return std::optional(login); },
        .transport = std::make_shared<CurlHTTPTransport>(),
    });
    provider.ensureZone();
    // Two good records are saved the normal way first, to prove that the bad ones do not hold them
    // back.
    ASSERT_EQ(provider.push({answerCopy("item-1"), answerCopy("item-2")}).savedRecordNames.size(), 2u);

    auto deepPayload = SyncJSON::encode(answerCopy("deep"));
    deepPayload.insert(1, R"("future":)" + nestedArrays(100'000) + ",");
    auto unknownKind = nlohmann::json::parse(SyncJSON::encode(answerCopy("shoebox")));
    unknownKind["recordType"] = "shoebox";
    auto wrongTypes = nlohmann::json::parse(SyncJSON::encode(answerCopy("typed")));
    // The quantity is a number here, while a record's field values are texts.
    wrongTypes["fields"] = {{"quantity", 1}};
    const nlohmann::json bad = {{"docs",
                                 {{{"_id", "deep"}, {"payload", deepPayload}},
                                  {{"_id", "shoebox"}, {"payload", unknownKind.dump()}},
                                  {{"_id", "typed"}, {"payload", wrongTypes.dump()}},
                                  {{"_id", "text"}, {"payload", "{not json"}}}}};
    // The bad documents are posted directly, since push takes typed records that cannot express
    // such payloads.
    CurlHTTPTransport admin;
    const auto written =
        admin.send({.method = "POST",
                    .url = server.url() + "/" + login.database + "/_bulk_docs",
                    .headers = {{"Authorization", CouchPersonalSyncProvider::basicAuthorization(login)},
                                {"Content-Type", "application/json"}},
                    .body = bad.dump()});
    ASSERT_EQ(written.status, 201) << written.body;

    // Read as another device would: the provider that saved them passes over its own saves.
    CouchPersonalSyncProvider reader({
        .login = [login] { return std::optional(login); },
        .transport = std::make_shared<CurlHTTPTransport>(),
    });
    const auto page = reader.fetchChanges(std::nullopt);
    auto names = namesOf(page.records);
    // Sorted before comparing, so the test does not depend on the order in which the feed lists
    // the documents.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"item-1", "item-2"}));
    auto setAside = page.setAside;
    std::sort(setAside.begin(), setAside.end(),
              [](const auto& left, const auto& right) { return left.recordName < right.recordName; });
    EXPECT_EQ(setAside, (std::vector<PersonalSyncSetAsideRecord>{{"deep", "payload_too_deep"},
                                                                 {"shoebox", "unknown_record_type"},
                                                                 {"text", "payload_not_json"},
                                                                 {"typed", "payload_wrong_types"}}));
    // Past them for good: the next page from the token holds nothing.
    const auto next = provider.fetchChanges(page.token);
    EXPECT_TRUE(next.records.empty());
    // This is the telling check: the saved items would be passed over by their own provider
    // anyway, but the bad documents were not its saves and would appear again if the token had not
    // moved past them.
    EXPECT_TRUE(next.setAside.empty());
}

} // namespace
} // namespace tessavane
