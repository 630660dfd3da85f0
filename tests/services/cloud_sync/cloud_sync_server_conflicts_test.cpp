/*
 * Builds 300 competing revisions of one document on a CouchDB-protocol server and checks that two
 * devices settle on the one the server picks. One device uploads a copy and the other downloads
 * it, then ServerClient writes the sibling edits made by editedDocument, under hashes from
 * revisionHash that make the winner known beforehand. Once both devices agree, the winning branch
 * is deleted and both must move to the runner-up. The expected quantities follow from the branch
 * number, so the formulas in the loop and the two quantity checks have to change together.
 */
#include "services/cloud_sync/cloud_sync_device.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

using testing::CouchTestServer;
using testing::SyncDevice;
using Kind = CollectionCloudSyncStatus::Kind;

// Another client of the server, writing revisions as a replicator would.
class ServerClient {
public:
    ServerClient(const CouchTestServer& server, std::string database)
        : m_server(server)
        , m_database(std::move(database))
    {
    }

    nlohmann::json get(const std::string& path)
    {
        const auto answer =
            m_transport.send({.url = m_server.url() + "/" + m_database + path, .headers = {authorization()}});
        // EXPECT rather than ASSERT, as the ASSERT macros return without a value and do not
        // compile in a function that returns one. Parsing with exceptions off turns a malformed
        // body into a discarded value instead of a throw.
        EXPECT_EQ(answer.status, 200) << answer.body;
        return nlohmann::json::parse(answer.body, nullptr, false);
    }

    void writeRevisions(const nlohmann::json& documents)
    {
        // With new_edits false the server stores each document under the _rev it carries and keeps
        // siblings as conflicts; an ordinary write would get a revision of the server's own or be
        // refused.
        const auto answer =
            m_transport.send({.method = "POST",
                              .url = m_server.url() + "/" + m_database + "/_bulk_docs",
                              .headers = {authorization(), {"Content-Type", "application/json"}},
                              .body = nlohmann::json{{"docs", documents}, {"new_edits", false}}.dump()});
        EXPECT_EQ(answer.status, 201) << answer.body;
    }

private:
    HTTPHeader authorization() const { return testing::adminAuthorization(m_server, m_database); }

    // Held by reference: the server has to outlive the client.
    const CouchTestServer& m_server;
    std::string m_database;
    CurlHTTPTransport m_transport;
};

std::string revisionHash(int branch, int depth)
{
    // 8 hex digits of branch and 24 of depth, plus the terminator. Branch 299 gives the prefix
    // 0000012c; the fixed width makes text order follow the branch number, which decides between
    // live revisions of equal generation.
    char text[33];
    std::snprintf(text, sizeof text, "%08x%024x", branch + 1, depth);
    return text;
}

// The document as edited elsewhere: the copy's quantity, one version and one minute later per step.
nlohmann::json editedDocument(nlohmann::json document, int quantity, int steps)
{
    auto payload = nlohmann::json::parse(document["payload"].get<std::string>());
    payload["fields"]["quantity"] = std::to_string(quantity);
    payload["syncVersion"] = payload["syncVersion"].get<int>() + steps;
    // The literal 0 leaves room for one digit: steps 1 to 9 give minutes 01 to 09.
    const std::string time = "2030-01-01T00:0" + std::to_string(steps) + ":00.000Z";
    payload["updatedAt"] = time;
    payload["fieldModifiedAt"]["quantity"] = time;
    document["payload"] = payload.dump();
    // The version stands both inside the payload string and beside it, so the two are kept equal.
    document["syncVersion"] = payload["syncVersion"];
    document.erase("_rev");
    return document;
}

TEST(CloudSyncServerConflictsTest, EveryDeviceFollowsTheWinningRevisionWhateverTheNumberOfConflictingOnes)
{
    if (!CouchTestServer::isAvailable()) {
        GTEST_SKIP() << "the CouchDB-protocol test server is not installed";
    }
    CouchTestServer server;
    const auto database = CouchTestServer::freshDatabaseName();
    SyncDevice first(server, database);
    first.startWithCopies(1);
    ASSERT_EQ(first.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    SyncDevice second(server, database);
    ASSERT_EQ(second.coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));

    std::string name;
    for (const auto& record : first.provider().fetchChanges(std::nullopt).records) {
        if (record.recordType == SyncEntityType::collectionItem) {
            name = record.recordName;
        }
    }
    ASSERT_FALSE(name.empty());
    ServerClient client(server, database);
    const auto original = client.get("/" + name);
    const std::string base = original["_rev"].get<std::string>();
    // The ids in _revisions carry no generation: `1-abc` is cut to `abc`.
    const std::string baseHash = base.substr(base.find('-') + 1);

    // 300 edits of the same revision, as replicated from as many devices; the server picks one to win.
    constexpr int branches = 300;
    nlohmann::json siblings = nlohmann::json::array();
    for (int branch = 0; branch < branches; ++branch) {
        auto document = editedDocument(original, 2 + branch % 4, 1 + branch % 9);
        document["_rev"] = "2-" + revisionHash(branch, 2);
        // Newest first. Naming the shared base as parent makes the edits siblings in one revision
        // tree.
        document["_revisions"] = {{"start", 2}, {"ids", {revisionHash(branch, 2), baseHash}}};
        siblings.push_back(document);
    }
    client.writeRevisions(siblings);
    const auto conflicted = client.get("/" + name + "?conflicts=true");
    // The winner is not listed among its own conflicts, hence one less than the branches.
    ASSERT_EQ(conflicted["_conflicts"].size(), static_cast<std::size_t>(branches - 1));

    for (auto* device : {&first, &second}) {
        EXPECT_EQ(device->coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
    }
    for (auto* device : {&first, &second}) {
        EXPECT_EQ(device->coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
        // Branch 299 has the highest hash and wins: 2 + 299 % 4 = 5.
        EXPECT_EQ(device->scalar("SELECT quantity FROM collection_items WHERE id = 'item-0';"), 5);
    }

    // The winning branch is deleted: the next one wins.
    nlohmann::json gone = {
        {"_id", name},
        {"_deleted", true},
        {"_rev", "3-" + revisionHash(299, 3)},
        {"_revisions", {{"start", 3}, {"ids", {revisionHash(299, 3), revisionHash(299, 2), baseHash}}}}};
    client.writeRevisions(nlohmann::json::array({gone}));
    // A deleted leaf loses to any live one, even at generation 3, so branch 298 is next.
    ASSERT_EQ(client.get("/" + name)["_rev"], "2-" + revisionHash(298, 2));
    for (int round = 0; round < 2; ++round) {
        for (auto* device : {&first, &second}) {
            EXPECT_EQ(device->coordinator().syncNow(), CollectionCloudSyncStatus::of(Kind::idle));
        }
    }
    for (auto* device : {&first, &second}) {
        // 2 + 298 % 4 = 4.
        EXPECT_EQ(device->scalar("SELECT quantity FROM collection_items WHERE id = 'item-0';"), 4);
        EXPECT_EQ(device->scalar("SELECT COUNT(*) FROM sync_conflicts;"), 0);
    }
}

} // namespace
} // namespace tessavane
