/*
 * Checks what a desktop does with a catalog that a phone sends without an offer. Two devices run
 * in one process over a real link, each with its own database, executor and peer session, and the
 * fixture pairs and connects them before a test body starts. A test then sends begin, file and end
 * from the phone and watches the desktop's question, its errors, its database and the files it
 * keeps. State that belongs to a session is read or changed through the endpoint's call, and
 * effects that cross the link are waited for. The last test skips the link traffic and feeds the
 * desktop's handler directly.
 */
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/notifications/notification_center.h"
#include "models/catalog_transfer/catalog_manifest.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "services/catalog_transfer/catalog_import_service.h"
#include "services/catalog_transfer/catalog_peer_session.h"
#include "services/catalog_transfer/catalog_snapshot_service.h"
#include "services/peer_link/peer_link_endpoint.h"
#include "services/peer_link/peer_phone_process.h"
#include "support/manual_timer_source.h"

#include <gtest/gtest.h>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;

// Runs a job on the calling thread before returning, so work handed to it is finished when the
// hand-over returns and needs no wait of its own.
const auto runInline = [](std::function<void()> job) { job(); };

// One device of the link in this process with a small catalog and its catalog peer session. The session's timers are
// driven by hand, on the device's executor.
struct CatalogDevice {
    // The session is made in the constructor body, on the endpoint's executor, because it is
    // handed the link session, both services and the database, which must all exist by then.
    CatalogDevice(PeerLinkRole role, const std::string& name, PeerLinkConfiguration configuration)
        : endpoint(PeerLinkEndpoint::Options{role, name, false, std::move(configuration)})
    {
        endpoint.call([&] {
            peer = std::make_shared<CatalogPeerSession>(
                endpoint.session(), snapshots, importer, catalog.database(), catalog.folder() / "sync",
                [] { return true; }, nullptr,
                CatalogPeerSession::Environment{endpoint.executor(), timers, runInline, endpoint.temporaryFolder()});
            endpoint.session().setCatalogHandler(peer);
        });
    }
    // Takes the handler off on the executor while all members are still alive. Members go in
    // reverse order, so the peer session goes before the endpoint, and the link must not be left
    // calling into it.
    ~CatalogDevice()
    {
        endpoint.call([&] { endpoint.session().setCatalogHandler(nullptr); });
    }

    // Reads on the executor, where the session uses the same database. A NULL name comes back as
    // an empty string, which keeps it apart from an empty optional.
    std::optional<std::string> cardName(const char* card)
    {
        return endpoint.call([&] {
            return catalog.database().queryOne(
                "SELECT name FROM cards WHERE id = ?;", [&](SQLiteStatement& statement) { statement.bind(card, 1); },
                [](SQLiteStatement& row) { return row.text(0).value_or(""); });
        });
    }
    std::optional<std::string> catalogVersion()
    {
        return endpoint.call([&] { return SettingsStore(catalog.database()).metadata("catalog_version"); });
    }

    CatalogFixture catalog;
    ManualTimerSource timers;
    // Separate from the session's timers, so advancing those to the confirmation timeout does not
    // also set off a background seal.
    ManualTimerSource snapshotTimers;
    CatalogSnapshotService snapshots{snapshotTimers, runInline};
    NotificationCenter notifications;
    CatalogImportService importer{{.applicationVersion = "1.0.0"}, notifications};
    PeerLinkEndpoint endpoint;
    std::shared_ptr<CatalogPeerSession> peer;
};

// A desktop and a phone that trust each other, linked over TLS on loopback; the phone's catalog is another one, with
// a renamed Charizard.
class UnaskedSnapshotTest : public ::testing::Test {
protected:
    // The order matters. The desktop starts first because the phone's configuration needs its
    // browse port, and each side must know the other's key before the desktop connects. A fatal
    // assertion here keeps the test body from running.
    void SetUp() override
    {
        desktop.endpoint.call([&] { desktop.endpoint.session().start(false); });
        auto configuration = PeerLinkEndpoint::loopbackConfiguration();
        configuration.browsePort = browsePortOf(desktop.endpoint);
        phone = std::make_unique<CatalogDevice>(PeerLinkRole::phone, "Phone", configuration);
        phone->endpoint.call([&] {
            // The new name is the mark the tests look for: a desktop that shows it has installed
            // the phone's catalog.
            phone->catalog.database().execute("UPDATE cards SET name = 'Renamed by the phone', updated_at = "
                                              "'2025-01-01T00:00:00.000Z' WHERE id = 'card.tcgdex.base1-4';");
            phone->endpoint.trusted().remember(desktop.endpoint.identity().fingerprint, "Desk");
            phone->endpoint.session().start(false);
        });
        const auto phoneKey = phone->endpoint.identity().fingerprint;
        desktop.endpoint.call([&] { desktop.endpoint.trusted().rememberPairedAlias(phoneKey, "Phone"); });
        const auto found = discovered(desktop.endpoint, phoneKey);
        ASSERT_TRUE(found);
        desktop.endpoint.call([&] { desktop.endpoint.session().connect(*found); });
        ASSERT_TRUE(desktop.endpoint.waitUntil([&] { return desktop.endpoint.session().isConnected(); }, peerPatience));
        // Each end reaches the connected state by itself, so the desktop being connected does not
        // yet mean that the phone can send.
        ASSERT_TRUE(phone->endpoint.waitUntil([&] { return phone->endpoint.session().isConnected(); }, peerPatience));
    }

    // The phone sends its sealed catalog on its own, as a phone may: begin, the file, end, without an offer, under
    // the version given.
    void sendUnasked(const std::string& version)
    {
        const auto sealed =
            phone->snapshots.prepareSnapshot(phone->catalog.database(), phone->catalog.folder() / "sealed", "tcgdex");
        auto begin = snapshotBeginOf(sealed.manifest, UUID::random(), true);
        // Set before the end message is derived, so that begin and end agree. The sealed file was
        // written earlier and is not touched by this version.
        begin.catalogVersion = version;
        const auto end = snapshotEndOf(begin);
        const auto transfer = begin.transferID;
        phone->endpoint.call([&] {
            auto& link = phone->endpoint.transport();
            link.sendCatalog(CatalogSyncEnvelopes::snapshotBegin(begin));
            // The end message goes out from the file's completion, which keeps it behind the file;
            // if the file fails, no end is sent.
            link.sendCatalogFile(sealed.url, transfer, [&link, end](std::exception_ptr failure) {
                if (!failure) {
                    link.sendCatalog(CatalogSyncEnvelopes::snapshotEnd(end));
                }
            });
        });
    }
    // Keeps the copy taken by the poll that succeeded. When patience runs out the result is empty,
    // so callers must check it before reading it.
    std::optional<CatalogPeerSession::IncomingInstall> waitForQuestion()
    {
        std::optional<CatalogPeerSession::IncomingInstall> pending;
        desktop.endpoint.waitUntil(
            [&] {
                pending = desktop.peer->pendingInstall();
                return pending.has_value();
            },
            peerPatience);
        return pending;
    }
    // Looks in the folder the desktop's session was given, for both the file and its marker. It
    // does not wait, so call it once the refusal is known to have been handled.
    bool desktopKeepsNoIncomingFile()
    {
        const auto folder = desktop.catalog.folder() / "sync";
        return !fs::exists(folder / CatalogFileNames::incoming) &&
               !fs::exists(folder / CatalogFileNames::incomingMarker);
    }
    bool phoneHears(const CatalogSyncError& expected)
    {
        return phone->endpoint.waitUntil([&] { return phone->peer->lastError() == std::optional(expected); },
                                         peerPatience);
    }

    CatalogDevice desktop{PeerLinkRole::desktop, "Desk", PeerLinkEndpoint::loopbackConfiguration()};
    // Made in SetUp, since its configuration depends on the port of the running desktop. Declared
    // after the desktop, it is destroyed first.
    std::unique_ptr<CatalogDevice> phone;
};

TEST_F(UnaskedSnapshotTest, TheCatalogStaysUnlessTheUserConfirmsWhatTheQuestionNamed)
{
    enum class Answer { decline, leaveUnanswered, confirm };
    const auto charizard = CatalogFixtureKeys::charizard;
    const auto original = desktop.cardName(charizard);
    // Newer than the desktop's, whose version is the time it last sealed its catalog for the phone.
    const auto version = CatalogVersion::make(std::chrono::system_clock::now() + std::chrono::hours(2));
    // Confirm comes last because it replaces the desktop's catalog; the other two answers must
    // leave it as it was, which also lets the same version be asked about again.
    for (const auto answer : {Answer::decline, Answer::leaveUnanswered, Answer::confirm}) {
        SCOPED_TRACE(static_cast<int>(answer));
        sendUnasked(version);
        const auto question = waitForQuestion();
        ASSERT_TRUE(question);
        EXPECT_EQ(question->phoneName, "Phone");
        EXPECT_EQ(question->catalogVersion, version);
        EXPECT_EQ(question->cardCount, CatalogFixture::cardCount - CatalogFixture::userCardCount);
        // Received and checked, nothing written yet.
        EXPECT_EQ(desktop.cardName(charizard), original);

        if (answer == Answer::confirm) {
            desktop.endpoint.call([&] { desktop.peer->confirmIncomingInstall(); });
            ASSERT_TRUE(desktop.endpoint.waitUntil([&] { return desktop.peer->transferProgress().stage == "complete"; },
                                                   peerPatience));
            EXPECT_EQ(desktop.cardName(charizard), std::optional<std::string>("Renamed by the phone"));
            // The sealed file was made before this version was chosen, so finding it here shows
            // that the version announced in the begin message is the one recorded.
            EXPECT_EQ(desktop.catalogVersion(), version);
            continue;
        }
        if (answer == Answer::decline) {
            desktop.endpoint.call([&] { desktop.peer->declineIncomingInstall(); });
        } else {
            // Moves the manual clock by exactly the timeout, so the deadline passes without real
            // waiting. Silence must end in the same state as a decline, and the checks below are
            // shared.
            desktop.endpoint.call([&] { desktop.timers.advance(CatalogPeerSession::installConfirmationTimeout); });
        }
        EXPECT_EQ(desktop.endpoint.call([&] { return desktop.peer->lastError(); }),
                  CatalogSyncError::incomingNotConfirmed());
        EXPECT_FALSE(desktop.endpoint.call([&] { return desktop.peer->pendingInstall(); }));
        EXPECT_EQ(desktop.cardName(charizard), original);
        EXPECT_NE(desktop.catalogVersion(), version);
        EXPECT_TRUE(desktopKeepsNoIncomingFile());
        // The phone hears that its catalog was refused.
        EXPECT_TRUE(phoneHears(CatalogSyncError(CatalogSyncError::Kind::catalogRejected)));
        // Ends the refused transfer on the phone's side before the loop sends from the same
        // session again.
        phone->endpoint.call([&] { phone->peer->applyCancellation(false); });
    }
}

TEST_F(UnaskedSnapshotTest, AVersionMoreThanADayAheadIsRefusedBeforeAnyoneIsAsked)
{
    const auto original = desktop.cardName(CatalogFixtureKeys::charizard);
    sendUnasked("v2099.01.01.0000");
    // The two ends report different reasons: the phone is told the catalog is corrupt, while the
    // desktop keeps the exact one, a version in the future.
    EXPECT_TRUE(phoneHears(CatalogSyncError(CatalogSyncError::Kind::corrupt)));
    EXPECT_TRUE(desktop.endpoint.waitUntil(
        [&] { return desktop.peer->lastError() == std::optional(CatalogSyncError::versionInFuture()); }, peerPatience));
    EXPECT_FALSE(desktop.endpoint.call([&] { return desktop.peer->pendingInstall(); }));
    EXPECT_EQ(desktop.cardName(CatalogFixtureKeys::charizard), original);
    // The file the phone sent anyway is thrown away as it arrives.
    EXPECT_TRUE(desktop.endpoint.waitUntil(
        [&] {
            // The overloads with an error code do not throw if the folder vanishes between the two
            // calls; is_empty then gives false and the next poll finds the folder gone.
            std::error_code error;
            const auto folder = desktop.endpoint.temporaryFolder() / "CatalogSyncIncoming";
            return !fs::exists(folder, error) || fs::is_empty(folder, error);
        },
        peerPatience));
    EXPECT_TRUE(desktopKeepsNoIncomingFile());
    // A catalog made a few hours ahead, in a time zone east of this one, is no reason to refuse.
    EXPECT_FALSE(CatalogVersion::isImpossiblyLate(
        CatalogVersion::make(std::chrono::system_clock::now() + std::chrono::hours(14)),
        std::chrono::system_clock::now()));
}

TEST_F(UnaskedSnapshotTest, TheFileARefusalCutsOffLeavesTheRefusalAsTheReason)
{
    auto begin = snapshotBeginOf(CatalogManifest{}, UUID::random(), true);
    begin.catalogVersion = "v2099.01.01.0000";
    const auto error = desktop.endpoint.call([&] {
        // Both calls run in one job on the executor, so nothing comes between them. The first sets
        // the refusal, and the failed file of the same transfer must not replace it with a reason
        // of its own.
        desktop.peer->handleCatalogMessage(CatalogSyncEnvelopes::snapshotBegin(begin));
        // The phone's file of that transfer, already on its way, ends short.
        desktop.peer->handleCatalogFileFailed(begin.transferID);
        return desktop.peer->lastError();
    });
    EXPECT_EQ(error, CatalogSyncError::versionInFuture());
}

} // namespace
} // namespace tessavane::testing
