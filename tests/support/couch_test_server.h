#pragma once

#include "support/child_process.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tessavane::testing {

// The CouchDB-protocol server of the cloud sync tests (express-pouchdb over in-memory databases, from
// tests/support/couch), started on 127.0.0.1 with an administrator login and stopped when dropped. Databases live
// as long as the server; take a fresh name per test.
class CouchTestServer {
public:
    CouchTestServer();
    ~CouchTestServer();
    CouchTestServer(const CouchTestServer&) = delete;
    CouchTestServer& operator=(const CouchTestServer&) = delete;

    // Whether Node and the server's modules are installed (scripts/setup.sh does it).
    static bool isAvailable();

    // "http://127.0.0.1:<port>".
    std::string url() const;
    const std::string& username() const { return m_username; }
    const std::string& password() const { return m_password; }
    // A database name no other test of this process uses.
    static std::string freshDatabaseName();

    // The next _bulk_docs request is stored but never answered; returns once it is stored.
    void holdNextBulkDocs();
    void waitUntilHeld();
    // Closes every connection and stops listening; the databases stay.
    void stopListening();
    void listenAgain();
    // Every write (the database's creation, document saves, deletions) answers 409 until writes are accepted again;
    // reads are answered as ever.
    void refuseWrites();
    void acceptWrites();
    // Every answer from now on is sent only this long after its request arrived (zero: at once); with a path, only
    // the answers to that path's requests ("/_session"), the others at once.
    void delayAnswers(std::chrono::milliseconds delay, const std::string& path = {});
    // Returns once a request of the method and path arrived since the delay began and is being held.
    void waitForDelayedRequest(const std::string& method, const std::string& path);

private:
    std::string m_username = "tessavane-admin";
    std::string m_password;
    int m_port = 0;
    std::unique_ptr<ChildProcess> m_process;
};

// A fixture whose suite shares one server, each test skipped where none is installed.
template <typename Base = ::testing::Test> class SharedCouchServerTest : public Base {
protected:
    static void SetUpTestSuite()
    {
        if (CouchTestServer::isAvailable()) {
            server = std::make_unique<CouchTestServer>();
        }
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        if (!server) {
            GTEST_SKIP() << "the CouchDB-protocol test server is not installed";
        }
    }

    static inline std::unique_ptr<CouchTestServer> server;
};

} // namespace tessavane::testing
