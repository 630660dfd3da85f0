#pragma once

#include "collection_sync_device.h"
#include "foundation/preferences/preference_store.h"
#include "loopback_collection_transport.h"
#include "services/images/image_cache_manager.h"
#include "services/peer_link/peer_link_session.h"
#include "services/peer_link/peer_link_trusted_peers_store.h"
#include "services/phone_collection_sync/local_collection_batch_sender.h"
#include "services/phone_collection_sync/local_collection_peer_session.h"
#include "support/manual_timer_source.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessavane::testing {

namespace fs = std::filesystem;

// One device: its database with the small catalog, storage root, link session and collection session.
struct Device {
    Device(PeerLinkRole role, std::string name, std::string fingerprint, SerialTaskQueue& executor,
           ManualTimerSource& timers)
        : name(name)
        , fingerprint(std::move(fingerprint))
        , defaults(catalog.folder() / "defaults.json")
    {
        fs::create_directories(root());
        auto owned = std::make_unique<LoopbackCollectionTransport>(executor, catalog.folder() / "tmp");
        transport = owned.get();
        link = std::make_unique<PeerLinkSession>(role, std::move(owned), name, nullptr,
                                                 std::make_unique<PeerLinkTrustedPeersStore>(defaults),
                                                 PeerLinkSession::Environment{executor, timers, nullptr});
        images = personalImageCache(root());
        LocalCollectionPeerSession::Environment environment{
            executor, timers, [this](std::function<void()> job) { background(std::move(job)); }};
        environment.checkImages = [this](const auto& listed, const auto& under) { return checkImages(listed, under); };
        peer = LocalCollectionPeerSession::create(
            *link, db(), *images, root(), [name] { return name; }, std::move(environment));
        link->start(false);
    }

    SQLiteDatabase& db() { return catalog.database(); }
    fs::path root() const { return catalog.folder() / "root"; }
    std::map<std::string, std::vector<std::string>> collection() { return collectionOf(db()); }
    LocalCollectionSyncPersistentState state() { return PhoneSyncStateStore(db()).loadLocalCollectionSyncState(); }

    // What a sync may leave behind: staged batches and image bytes in the root, received files in "tmp".
    std::vector<std::string> leftoverFiles() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(root())) {
            const auto file = entry.path().filename().string();
            if (file.starts_with("qvd-") || file.starts_with("incoming-image-")) {
                found.push_back(file);
            }
        }
        const auto incoming = catalog.folder() / "tmp" / "CollectionSyncIncoming";
        if (fs::exists(incoming)) {
            for (const auto& entry : fs::directory_iterator(incoming)) {
                found.push_back(entry.path().filename().string());
            }
        }
        return found;
    }

    // Runs the collection session's background work; at once unless a test holds it back.
    std::function<void(std::function<void()>)> background = [](std::function<void()> job) { job(); };
    // Checks the images of the batch this side sends, between the reads of its outline and of its records.
    LocalCollectionBatchSender::ImageCheck checkImages = &LocalCollectionBatchSender::verifiedImages;
    CatalogFixture catalog;
    std::string name;
    std::string fingerprint;
    PreferenceStore defaults;
    LoopbackCollectionTransport* transport = nullptr;
    std::unique_ptr<PeerLinkSession> link;
    std::shared_ptr<ImageCacheManager> images;
    std::shared_ptr<LocalCollectionPeerSession> peer;
};

// The desktop and the phone on one in-process link, with one executor and one driven clock.
struct SyncPair {
    SyncPair()
    {
        desktop.transport->other = phone.transport;
        phone.transport->other = desktop.transport;
    }

    // A connection trusts the peer already; the stores are filled as a pairing leaves them.
    void trustEachOther()
    {
        desktop.link->trustedPeers().remember(phone.fingerprint, phone.name);
        phone.link->trustedPeers().remember(desktop.fingerprint, desktop.name);
    }

    void connect()
    {
        desktop.transport->stream.yield(PeerLinkTransportEvents::Connected{{{phone.fingerprint}, phone.name}});
        phone.transport->stream.yield(PeerLinkTransportEvents::Connected{{{desktop.fingerprint}, desktop.name}});
        settle();
    }

    void settle() { executor.runPending(); }

    // Moves the clock to just before `deadline`, then past it.
    void passDeadline(std::chrono::milliseconds deadline, Device& waiting,
                      LocalCollectionSyncSessionPhase expectedWhileWaiting)
    {
        timers.advance(deadline - std::chrono::milliseconds(1));
        settle();
        EXPECT_EQ(waiting.peer->sessionPhase(), expectedWhileWaiting);
        timers.advance(std::chrono::milliseconds(2));
        settle();
    }

    static std::vector<std::string> codesOf(const std::vector<LocalCollectionSyncEnvelope>& errors)
    {
        std::vector<std::string> codes;
        for (const auto& error : errors) {
            codes.push_back(error.error ? error.error->code : "-");
        }
        return codes;
    }

    SerialTaskQueue executor;
    ManualTimerSource timers;
    Device desktop{PeerLinkRole::desktop, "Desk", std::string(64, 'd'), executor, timers};
    Device phone{PeerLinkRole::phone, "Phone", std::string(64, 'f'), executor, timers};
};

} // namespace tessavane::testing
