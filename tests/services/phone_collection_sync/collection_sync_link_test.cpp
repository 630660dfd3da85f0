#include "collection_sync_device.h"
#include "foundation/concurrency/background_job_thread.h"
#include "services/peer_link/peer_link_endpoint.h"
#include "services/peer_link/tls_peer_link_transport.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"
#include "support/captured_log.h"
#include "support/wait_until.h"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;
using Phase = LocalCollectionSyncSessionPhase;
using namespace std::chrono_literals;

// Runs a device's database work on a thread of its own; once closed, the next job to start waits there until opened.
class GatedJobs {
public:
    ~GatedJobs()
    {
        open();
        m_thread.stop();
    }

    std::function<void(std::function<void()>)> runner()
    {
        return [this, run = m_thread.runner()](std::function<void()> job) {
            run([this, job = std::move(job)] {
                passWhenOpen();
                job();
            });
        };
    }
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = false;
        }
        m_changed.notify_all();
    }
    bool holding()
    {
        std::lock_guard lock(m_mutex);
        return m_holding;
    }

private:
    void passWhenOpen()
    {
        std::unique_lock lock(m_mutex);
        m_holding = m_closed;
        m_changed.wait(lock, [this] { return !m_closed; });
        m_holding = false;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_closed = false;
    bool m_holding = false;
    BackgroundJobThread m_thread;
};

// A device of the link in this process with its collection, on a hand-driven clock.
struct LinkedCollection {
    LinkedCollection(PeerLinkRole role, const std::string& name, PeerLinkConfiguration configuration)
        : link({role, name, true, configuration})
    {
        fs::create_directories(root());
        if (role == PeerLinkRole::desktop) {
            fillDesktopCollection(catalog.database(), root());
        } else {
            fillPhoneCollection(catalog.database(), root());
        }
        link.call([&] {
            peer = LocalCollectionPeerSession::create(link.session(), catalog.database(), *images, root(),
                                                      [name] { return name; },
                                                      {link.executor(), link.timers(), jobs.runner()});
        });
    }
    ~LinkedCollection()
    {
        // The link holds the session as its collection handler: it goes first, before its jobs' thread and images.
        link.call([&] {
            link.session().setCollectionHandler(nullptr);
            peer.reset();
        });
    }

    fs::path root() const { return catalog.folder() / "root"; }
    Phase phase()
    {
        return link.call([&] { return peer->sessionPhase(); });
    }

    CatalogFixture catalog;
    PeerLinkEndpoint link;
    std::shared_ptr<ImageCacheManager> images = personalImageCache(root());
    // Ends before what its jobs touch.
    GatedJobs jobs;
    std::shared_ptr<LocalCollectionPeerSession> peer;
};

// The desktop and the phone on a TLS link over 127.0.0.1, trusting each other.
struct LinkedPair {
    LinkedPair()
        : desktop(PeerLinkRole::desktop, "Desk", PeerLinkEndpoint::loopbackConfiguration())
        , phone(PeerLinkRole::phone, "Phone", phoneConfiguration(desktop))
    {
        desktop.link.call([&] { desktop.link.trusted().remember(phone.link.identity().fingerprint, "Phone"); });
        phone.link.call([&] {
            phone.link.trusted().remember(desktop.link.identity().fingerprint, "Desk");
            phone.link.session().start(false);
        });
    }
    static PeerLinkConfiguration phoneConfiguration(LinkedCollection& desktop)
    {
        desktop.link.call([&] { desktop.link.session().start(false); });
        auto configuration = PeerLinkEndpoint::loopbackConfiguration();
        configuration.browsePort = desktop.link.call([&] { return desktop.link.transport().discoveryPort(); });
        return configuration;
    }
    void connect()
    {
        ASSERT_TRUE(desktop.link.waitUntil([&] { return !desktop.link.session().discoveredPeers().empty(); }, 10s));
        desktop.link.call([&] { desktop.link.session().connect(desktop.link.session().discoveredPeers().front()); });
        ASSERT_TRUE(desktop.link.waitUntil([&] { return desktop.link.session().isConnected(); }, 10s));
        ASSERT_TRUE(phone.link.waitUntil([&] { return phone.link.session().isConnected(); }, 10s));
    }
    // Holds the side's database work from the moment it starts applying its peer's batch.
    static void holdApply(LinkedCollection& side)
    {
        side.link.call([&] {
            side.peer->addObserver([&side, closed = std::make_shared<bool>(false)] {
                if (!*closed && side.peer->sessionPhase() == Phase::applying) {
                    *closed = true;
                    side.jobs.close();
                }
            });
        });
    }

    LinkedCollection desktop;
    LinkedCollection phone;
};

// The link gives a peer up after 20 s without a byte from it: the phone's apply may take longer at collector scale,
// and its keep-alive must go on meanwhile.
TEST(CollectionSyncLinkTest, AnApplyOutlastingTheLinksSilenceLimitKeepsTheLinkAndTheSyncCompletes)
{
    LinkedPair pair;
    auto& [desktop, phone] = pair;
    LinkedPair::holdApply(phone);
    ASSERT_NO_FATAL_FAILURE(pair.connect());

    CapturedLog log;
    desktop.link.call([&] { desktop.peer->syncNow(); });
    ASSERT_TRUE(waitUntil([&] { return phone.jobs.holding(); }, 60s));
    // Both clocks run past the silence limit while the phone's database work waits; each tick's ping reaches the
    // other side before its own clock moves on, as it would on real time.
    const auto received = [](LinkedCollection& side) {
        return side.link.call([&] { return side.link.transport().receivedByteCount(); });
    };
    const auto tickReaches = [&](LinkedCollection& ticking, LinkedCollection& other) {
        const auto before = received(other);
        ticking.link.advance(TLSPeerLinkTransport::pingInterval);
        return waitUntil([&] { return received(other) > before; }, 10s);
    };
    for (int tick = 0; tick < 5; ++tick) {
        ASSERT_TRUE(tickReaches(phone, desktop));
        ASSERT_TRUE(tickReaches(desktop, phone));
    }
    EXPECT_EQ(phone.phase(), Phase::applying);
    EXPECT_TRUE(desktop.link.call([&] { return desktop.link.session().isConnected(); }));
    EXPECT_TRUE(phone.link.call([&] { return phone.link.session().isConnected(); }));

    phone.jobs.open();
    ASSERT_TRUE(
        waitUntil([&] { return phone.phase() == Phase::completed && desktop.phase() == Phase::completed; }, 60s))
        << toString(phone.phase()) << " " << toString(desktop.phase());
    EXPECT_EQ(collectionOf(desktop.catalog.database()), collectionOf(phone.catalog.database()));
    const auto messages = log.messages();
    EXPECT_TRUE(std::none_of(messages.begin(), messages.end(), [](const std::string& line) {
        return line.find("peer_link_peer_silent") != std::string::npos;
    }));
}

// Each side pushes its photos right after its batch; a copy received whole meanwhile is installed from there, so
// nothing is asked for again and every photo crosses once.
TEST(CollectionSyncLinkTest, APhotoPushedWithTheBatchCrossesOnce)
{
    LinkedPair pair;
    auto& [desktop, phone] = pair;
    const auto photoChecksum = [](LinkedCollection& side) {
        return side.catalog.database()
            .query("SELECT checksum_sha256 FROM card_images WHERE kind = 'collectionPhoto';", {},
                   [](SQLiteStatement& row) { return row.text(0).value_or(""); })
            .at(0);
    };
    const auto deskPhoto = photoChecksum(desktop);
    const auto phonePhoto = photoChecksum(phone);
    LinkedPair::holdApply(desktop);
    LinkedPair::holdApply(phone);
    ASSERT_NO_FATAL_FAILURE(pair.connect());

    CapturedLog log;
    const auto received = [&](const std::string& checksum) {
        const auto messages = log.messages();
        return std::any_of(messages.begin(), messages.end(), [&](const std::string& line) {
            return line.starts_with("[collection.sync.resource] event=received") &&
                   line.find("checksum=" + checksum.substr(0, 16)) != std::string::npos;
        });
    };
    // Each side applies only once the photo pushed after its peer's batch is in: the responder's first, then the
    // initiator's.
    desktop.link.call([&] { desktop.peer->syncNow(); });
    for (const auto& [side, pushed] : {std::pair{&desktop, &phonePhoto}, std::pair{&phone, &deskPhoto}}) {
        ASSERT_TRUE(waitUntil([&] { return side->jobs.holding(); }, 60s));
        ASSERT_TRUE(waitUntil([&] { return received(*pushed); }, 60s));
        side->jobs.open();
    }

    ASSERT_TRUE(
        waitUntil([&] { return phone.phase() == Phase::completed && desktop.phase() == Phase::completed; }, 60s))
        << toString(phone.phase()) << " " << toString(desktop.phase());
    EXPECT_EQ(collectionOf(desktop.catalog.database()), collectionOf(phone.catalog.database()));
    for (const auto& [side, name] : {std::pair{&desktop, "desktop"}, std::pair{&phone, "phone"}}) {
        const auto [sent, installed] = side->link.call([&] {
            return std::pair{side->peer->lastImagesSent(), side->peer->lastImagesTransferred()};
        });
        EXPECT_EQ(sent, 1) << name;
        EXPECT_EQ(installed, 1) << name;
    }
    const auto messages = log.messages();
    EXPECT_TRUE(std::none_of(messages.begin(), messages.end(), [](const std::string& line) {
        return line.find("[collection.sync.image] event=requested") != std::string::npos;
    }));
}

} // namespace
} // namespace tessavane::testing
