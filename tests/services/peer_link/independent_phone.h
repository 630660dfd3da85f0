#pragma once

#include "data/stores/catalog/catalog_store.h"
#include "services/catalog_transfer/catalog_desktop_services.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "services/images/image_cache_manager.h"
#include "services/peer_link/linked_desktop.h"
#include "services/peer_link/peer_link_configuration.h"
#include "services/phone_collection_sync/collection_sync_device.h"
#include "services/phone_collection_sync/phone_collection_sync_coordinator.h"
#include "support/child_process.h"
#include "support/test_environment.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace tessavane::testing {

// The desktop and the phone written from the protocol document alone (tests/support/independent_phone/), as the
// tests of that phone use them.
namespace independent_phone {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline constexpr auto patience = 30s;

// The desktop as the application has it: the catalog and the collection coordinators over the one link runtime
// and the one database, with a small catalog and a collection of its own.
class PhoneLinkedDesktop : public LinkedDesktop, public CatalogDesktopServices {
public:
    // `checkImages`, unless empty, stands for the check a batch makes of the images it lists.
    explicit PhoneLinkedDesktop(const fs::path& storage, std::uint16_t browsePort = 0,
                                LocalCollectionImageCheck checkImages = {})
        : LinkedDesktop(storage, browsePort)
    {
        fs::create_directories(root());
        fillDesktopCollection(catalog.database(), root());
        call([&] {
            catalogs = std::make_shared<PhoneCatalogSharingCoordinator>(
                catalog.database(), snapshots, importer, settings, catalog.folder(), runtime,
                PhoneCatalogSharingCoordinator::Environment{
                    executor(), timers(), [](std::function<void()> job) { job(); },
                    PeerLinkFolders::prepareTemporaryFolder(this->storage()), defaults(), "Desk", notifications});
            catalogs->bootstrap([this] { ++booted; });
            collection = std::make_shared<PhoneCollectionSyncCoordinator>(
                catalog.database(), *images, root(), runtime,
                PhoneCollectionSyncCoordinator::Environment{executor(), timers(), backgroundRunner(), defaults(),
                                                            [] { return std::string("Desk"); }, nullptr, nullptr,
                                                            this->storage() / "tmp", std::move(checkImages)});
            collection->bootstrap([this] { ++booted; });
        });
        EXPECT_TRUE(waitUntil([&] { return booted.load() == 2; }));
    }
    ~PhoneLinkedDesktop()
    {
        shutDown([&] {
            catalogs.reset();
            collection.reset();
        });
    }

    fs::path root() const { return storage() / "root"; }

    // Until the watch each coordinator keeps on the link has made `count` more passes, each of which may invite a
    // phone or let a link go.
    bool waitForDiscoveryPasses(std::uint64_t count)
    {
        const auto passes = [&] { return std::min(catalogs->discoveryPassCount(), collection->discoveryPassCount()); };
        const auto from = call(passes);
        return waitUntil([&] { return passes() >= from + count; });
    }

    std::shared_ptr<ImageCacheManager> images = personalImageCache(storage() / "root");
    std::shared_ptr<PhoneCatalogSharingCoordinator> catalogs;
    std::shared_ptr<PhoneCollectionSyncCoordinator> collection;
    std::atomic<int> booted = 0;
};

// The phone written from the protocol document alone, as a Python process.
class IndependentPhone {
public:
    IndependentPhone(const fs::path& storage, std::uint16_t browsePort, const std::vector<std::string>& options)
        : catalog(storage / "catalog.sqlite")
        , collection(storage / "collection.json")
        , storage(storage)
        , m_process(TESSAVANE_PYTHON3_PATH,
                    joined({TESSAVANE_INDEPENDENT_PHONE_SCRIPT, "--storage", storage.string(), "--name", "Pocket",
                            "--browse-port", std::to_string(browsePort), "--catalog", catalog.string(), "--collection",
                            collection.string()},
                           options),
                    {})
    {
        if (const auto ready = waitFor("ready ")) {
            fingerprint = word(*ready, 1).substr(std::string("fingerprint=").size());
        }
    }
    ~IndependentPhone()
    {
        m_process.writeLine("quit");
        m_process.wait(patience);
    }

    std::optional<std::string> waitFor(const std::string& prefix, std::chrono::milliseconds timeout = patience)
    {
        return m_process.waitForLineStartingWith(prefix, timeout);
    }
    void command(const std::string& line) { m_process.writeLine(line); }
    std::vector<std::string> linesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& line : m_process.lines()) {
            if (line.starts_with(prefix)) {
                found.push_back(line);
            }
        }
        return found;
    }
    std::string transcript() const
    {
        std::string all;
        for (const auto& line : m_process.lines()) {
            all += line + "\n";
        }
        return all;
    }
    static std::string word(const std::string& line, std::size_t index)
    {
        std::istringstream words(line);
        std::string found;
        for (std::size_t at = 0; at <= index && words >> found; ++at) {
        }
        return found;
    }
    // The phone's records, as it saved them after the sync.
    std::set<std::string> recordKeys() const
    {
        std::ifstream file(collection);
        const auto store = nlohmann::json::parse(file);
        std::set<std::string> keys;
        for (const auto& [key, record] : store.at("records").items()) {
            keys.insert(key);
        }
        return keys;
    }

    // One record of the phone's, as it saved it after the sync ("<recordType>/<recordName>").
    nlohmann::json record(const std::string& key) const
    {
        std::ifstream file(collection);
        return nlohmann::json::parse(file).at("records").value(key, nlohmann::json());
    }

    // The checksums of the images the phone kept.
    std::set<std::string> heldImages() const
    {
        std::ifstream file(collection);
        const auto store = nlohmann::json::parse(file);
        std::set<std::string> checksums;
        const auto images = store.value("images", nlohmann::json::object());
        for (const auto& [checksum, path] : images.items()) {
            checksums.insert(checksum);
        }
        return checksums;
    }

    // Where the phone keeps an image file, by its checksum.
    fs::path imageFile(const std::string& checksum) const { return storage / "images" / checksum; }

    fs::path catalog;
    fs::path collection;
    fs::path storage;
    std::string fingerprint;

private:
    static std::vector<std::string> joined(std::vector<std::string> arguments, const std::vector<std::string>& more)
    {
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    ChildProcess m_process;
};

inline bool hasPython()
{
    return std::string_view(TESSAVANE_PYTHON3_PATH).find("NOTFOUND") == std::string_view::npos;
}

// The phone is listed, picked and invited; both sides show one code, and both users accept.
inline void pairWithPhone(PhoneLinkedDesktop& desktop, IndependentPhone& phone)
{
    ASSERT_TRUE(desktop.waitUntil([&] { return !desktop.catalogs->discoveredPeers().empty(); }));
    desktop.call([&] {
        desktop.catalogs->connectPhone();
        desktop.catalogs->invitePeer({phone.fingerprint});
    });
    const auto code = phone.waitFor("code ");
    ASSERT_TRUE(code) << phone.transcript();
    ASSERT_TRUE(desktop.waitUntil([&] { return desktop.runtime.session()->pairingCode().has_value(); }));
    EXPECT_EQ(*code, "code " + *desktop.call([&] { return desktop.runtime.session()->pairingCode(); }));
    desktop.call([&] { desktop.catalogs->acceptPairingInvitation(); });
    ASSERT_TRUE(phone.waitFor("connected ")) << phone.transcript();
}

inline std::size_t countContaining(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

// One sync started on the desktop, to its end on both sides.
inline void syncFromDesktop(PhoneLinkedDesktop& desktop, IndependentPhone& phone)
{
    ASSERT_TRUE(desktop.waitUntil([&] { return desktop.collection->canSyncNow(); })) << phone.transcript();
    std::atomic<bool> synced = false;
    desktop.call([&] { desktop.collection->syncNow([&] { synced = true; }); });
    ASSERT_TRUE(phone.waitFor("collection-complete ")) << phone.transcript();
    ASSERT_TRUE(desktop.waitUntil([&] {
        return synced.load() &&
               desktop.collection->persistent().currentSyncState == LocalCollectionSyncRuntimeState::completed;
    })) << phone.transcript();
}

// A UDP port on 127.0.0.1 free for now: a desktop browsing on it browses there again once its discovery restarts, where
// the phone still announces itself.
inline std::uint16_t freeLoopbackDatagramPort()
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(socket);
    return bound ? ntohs(address.sin_port) : 0;
}

} // namespace independent_phone
} // namespace tessavane::testing
