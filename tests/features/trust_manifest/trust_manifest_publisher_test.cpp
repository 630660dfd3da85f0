/*
 * Runs one refresh of a TrustManifestPublisher over a scripted transport and checks which thread
 * each step runs on, what the snapshot then holds and how many change signals were sent. The
 * dispatch taken from the publisher gets two steps: the first fills a shared outcome away from the
 * main thread, the second passes that outcome to the completion on the main thread.
 */
#include "features/trust_manifest/trust_manifest_publisher.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

const char* const manifest = R"({"manifestVersion": 1, "environment": "production",
    "application": {"name": "Tessavane", "website": "https://example.test/"}, "links": {},
    "catalog": {"schemaVersion": 1, "release": "r000042", "downloadUrl": "https://example.test/c.zip",
        "sizeBytes": 1, "sha256": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
        "contentType": "application/zip", "compatibility": {"minimumApplicationVersion": "1.0"}}})";

TEST(TrustManifestPublisherTest, FetchesOffTheMainThreadAndSignalsEachSnapshot)
{
    testing::TemporaryDirectory root;
    QThread* fetchThread = nullptr;
    TrustManifestTransport transport;
    auto dispatch = TrustManifestPublisher::mainThreadDispatch();
    transport.fetch = [&](const std::string&, TrustManifestTransport::Completion completion) {
        // Both steps hold this pointer, so the outcome outlives the fetch call that made it and is
        // still there when the second step moves it out.
        auto outcome = std::make_shared<TrustManifestFetchOutcome>();
        dispatch(
            [&fetchThread, outcome] {
                fetchThread = QThread::currentThread();
                outcome->result = TrustManifestFetchResult{200, "https://example.test/manifest.json", manifest};
            },
            [outcome, completion = std::move(completion)] {
                EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                completion(std::move(*outcome));
            });
    };
    TrustManifestCoordinator::Configuration configuration;
    configuration.storageRoot = root.path();
    configuration.endpoint = "https://example.test/manifest.json";
    configuration.transport = std::move(transport);
    TrustManifestPublisher publisher(std::make_unique<TrustManifestCoordinator>(std::move(configuration)));
    // The spy has to exist before activate(), which signals during the call; the count of 1 below
    // depends on it.
    QSignalSpy changes(&publisher, &TrustManifestPublisher::snapshotChanged);

    publisher.activate();
    EXPECT_EQ(changes.count(), 1);
    bool finished = false;
    auto refreshed = [&]() -> QCoro::Task<void> {
        co_await publisher.refresh(false);
        finished = true;
    };
    // The returned task is dropped, so the end shows only through the flag. qWaitFor keeps the
    // event loop running, which the main thread step needs in order to arrive.
    refreshed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    EXPECT_NE(fetchThread, nullptr);
    EXPECT_NE(fetchThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(publisher.snapshot().publishedCatalogRelease, "r000042");
    EXPECT_EQ(publisher.snapshot().source, "remote");
    // Activation, the refresh start and the accepted copy.
    EXPECT_EQ(changes.count(), 3);
}

} // namespace
} // namespace tessavane
