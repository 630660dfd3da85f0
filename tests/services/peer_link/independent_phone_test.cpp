#include "data/stores/catalog/catalog_store.h"
#include "foundation/checksum/checksum.h"
#include "services/catalog_transfer/catalog_desktop_services.h"
#include "services/catalog_transfer/phone_catalog_sharing_coordinator.h"
#include "services/images/image_cache_manager.h"
#include "services/peer_link/linked_desktop.h"
#include "services/peer_link/peer_link_configuration.h"
#include "services/phone_collection_sync/collection_sync_device.h"
#include "services/phone_collection_sync/phone_collection_sync_coordinator.h"
#include "support/child_process.h"
#include "support/real_catalog/installed_real_catalog.h"
#include "support/test_environment.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto patience = 30s;

// The desktop as the application has it: the catalog and the collection coordinators over the one link runtime
// and the one database, with a small catalog and a collection of its own.
class PhoneLinkedDesktop : public LinkedDesktop, public CatalogDesktopServices {
public:
    explicit PhoneLinkedDesktop(const fs::path& storage)
        : LinkedDesktop(storage)
    {
        fs::create_directories(root());
        fillDesktopCollection(catalog.database(), root());
        call([&] {
            catalogs = std::make_shared<PhoneCatalogSharingCoordinator>(
                catalog.database(), snapshots, importer, settings, catalog.folder(), runtime,
                PhoneCatalogSharingCoordinator::Environment{
                    executor(), timers(), [](std::function<void()> job) { job(); },
                    PeerLinkFolders::prepareTemporaryFolder(this->storage()), defaults(), "Desk", &notifications});
            catalogs->bootstrap([this] { ++booted; });
            collection = std::make_shared<PhoneCollectionSyncCoordinator>(
                catalog.database(), *images, root(), runtime,
                PhoneCollectionSyncCoordinator::Environment{executor(), timers(), backgroundRunner(), defaults(),
                                                            [] { return std::string("Desk"); }, nullptr, nullptr,
                                                            this->storage() / "tmp"});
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

    std::shared_ptr<ImageCacheManager> images = personalImageCache(storage() / "root");
    std::shared_ptr<PhoneCatalogSharingCoordinator> catalogs;
    std::shared_ptr<PhoneCollectionSyncCoordinator> collection;
    std::atomic<int> booted = 0;
};

// The phone written from the protocol document alone, as a Python process.
class IndependentPhone {
public:
    IndependentPhone(const fs::path& storage, std::uint16_t browsePort, const std::string& ownCopy)
        : catalog(storage / "catalog.sqlite")
        , collection(storage / "collection.json")
        , m_process(TESSAVANE_PYTHON3_PATH,
                    {TESSAVANE_INDEPENDENT_PHONE_SCRIPT, "--storage", storage.string(), "--name", "Pocket",
                     "--browse-port", std::to_string(browsePort), "--catalog", catalog.string(), "--collection",
                     collection.string(), "--own-copy", ownCopy},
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

    std::optional<std::string> waitFor(const std::string& prefix)
    {
        return m_process.waitForLineStartingWith(prefix, patience);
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

    fs::path catalog;
    fs::path collection;
    std::string fingerprint;

private:
    ChildProcess m_process;
};

bool hasPython()
{
    return std::string_view(TESSAVANE_PYTHON3_PATH).find("NOTFOUND") == std::string_view::npos;
}

// The fingerprint the phone computes by the document's rule for the catalog file at `path`.
std::string documentedFingerprint(const fs::path& path)
{
    ChildProcess phone(TESSAVANE_PYTHON3_PATH, {TESSAVANE_INDEPENDENT_PHONE_SCRIPT, "--fingerprint", path.string()},
                       {});
    const auto line = phone.waitForLineStartingWith("fingerprint ", patience);
    phone.wait(patience);
    return line ? line->substr(std::string("fingerprint ").size()) : std::string();
}

TEST(IndependentPhoneTest, TheDocumentsFingerprintRuleGivesTheCatalogsOwnFingerprint)
{
    if (!hasPython()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    TemporaryDirectory folder;
    {
        CatalogFixture small;
        EXPECT_EQ(documentedFingerprint(small.database().filePath()),
                  CatalogStore(small.database()).catalogContentFingerprint());
    }
    const auto* real = InstalledRealCatalog::shared();
    if (!real) {
        GTEST_SKIP() << InstalledRealCatalog::absentReason;
    }
    const auto database = real->openDatabaseCopy(folder.path());
    EXPECT_EQ(documentedFingerprint(database->filePath()), CatalogStore(*database).catalogContentFingerprint());
}

// The phone is listed, picked and invited; both sides show one code, and both users accept.
void pairWithPhone(PhoneLinkedDesktop& desktop, IndependentPhone& phone)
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

TEST(IndependentPhoneTest, ACopyWhoseQuantityTheDesktopCannotReadIsSetAsideAndThePhoneIsToldWhy)
{
    if (!hasPython()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    TemporaryDirectory desktopStorage;
    TemporaryDirectory phoneStorage;
    PhoneLinkedDesktop desktop(desktopStorage.path());
    IndependentPhone phone(phoneStorage.path(), desktop.browsePort(),
                           std::string(CatalogFixtureKeys::hoOh) + ":item-minus:-3");
    ASSERT_EQ(phone.fingerprint.size(), 64U) << phone.transcript();
    pairWithPhone(desktop, phone);
    ASSERT_TRUE(desktop.waitUntil([&] { return desktop.collection->canSyncNow(); })) << phone.transcript();
    const auto before = desktop.call([&] { return collectionOf(desktop.catalog.database()).at("items"); });

    std::atomic<bool> synced = false;
    desktop.call([&] { desktop.collection->syncNow([&] { synced = true; }); });
    const auto issue = phone.waitFor("collection-issue ");
    ASSERT_TRUE(issue) << phone.transcript();
    EXPECT_EQ(*issue, "collection-issue setAside collectionItem item-minus quantity quantity \"-3\" is not a whole "
                      "number of at least 1; the copy was not applied");
    ASSERT_TRUE(phone.waitFor("collection-complete ")) << phone.transcript();
    ASSERT_TRUE(desktop.waitUntil([&] { return synced.load(); }));

    // The sync itself went through; the desktop holds no copy made up of that value.
    EXPECT_EQ(desktop.call([&] { return desktop.collection->persistent().currentSyncState; }),
              LocalCollectionSyncRuntimeState::completed);
    EXPECT_EQ(desktop.call([&] { return collectionOf(desktop.catalog.database()).at("items"); }), before);
}

TEST(IndependentPhoneTest, APhoneWrittenFromTheDocumentPairsTakesTheCatalogAndSyncsBothWays)
{
    if (!hasPython()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    // The catalog goes as one resource or as chunk frames, as the desktop prefers.
    for (const std::string road : {"resource", "chunks"}) {
        SCOPED_TRACE(road);
        TemporaryDirectory desktopStorage;
        TemporaryDirectory phoneStorage;
        PhoneLinkedDesktop desktop(desktopStorage.path());
        IndependentPhone phone(phoneStorage.path(), desktop.browsePort(),
                               std::string(CatalogFixtureKeys::hoOh) + ":item-pocket:2");
        ASSERT_EQ(phone.fingerprint.size(), 64U) << phone.transcript();

        // Pairing: the phone is listed, picked and invited; both sides show one code.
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
        ASSERT_TRUE(desktop.waitUntil([&] { return desktop.catalogs->canSendCatalog(); })) << phone.transcript();

        // The catalog: the phone checks size, checksum and fingerprint before it installs, then reports it.
        std::atomic<bool> sent = false;
        desktop.call([&] {
            desktop.catalogs->catalogSession()->setPreferResourceTransfer(road == "resource");
            desktop.catalogs->sendCatalog([&] { sent = true; });
        });
        ASSERT_TRUE(phone.waitFor("catalog-offer ")) << phone.transcript();
        const auto installed = phone.waitFor("catalog-installed ");
        ASSERT_TRUE(installed) << phone.transcript();
        ASSERT_TRUE(desktop.waitUntil([&] { return sent.load(); }));
        const auto sealed = desktop.call([&] { return desktop.snapshots.cachedSnapshot(); });
        ASSERT_TRUE(sealed);
        EXPECT_EQ(IndependentPhone::word(*installed, 1), sealed->manifest.contentFingerprint);
        EXPECT_EQ(IndependentPhone::word(*installed, 3), road);
        EXPECT_EQ(Checksum::sha256File(phone.catalog), Checksum::sha256File(sealed->url));
        const auto catalogState = desktop.call([&] { return desktop.catalogs->persistent(); });
        EXPECT_EQ(catalogState.currentSyncState, CatalogSyncRuntimeState::completed);
        EXPECT_EQ(catalogState.lastSuccessfulFingerprint, sealed->manifest.contentFingerprint);

        // The collection, started on the desktop: each side ends with the other's copies.
        const auto before = desktop.call([&] { return collectionOf(desktop.catalog.database()).at("items"); });
        std::atomic<bool> synced = false;
        desktop.call([&] { desktop.collection->syncNow([&] { synced = true; }); });
        ASSERT_TRUE(phone.waitFor("collection-complete ")) << phone.transcript();
        ASSERT_TRUE(desktop.waitUntil([&] {
            return synced.load() &&
                   desktop.collection->persistent().currentSyncState == LocalCollectionSyncRuntimeState::completed;
        })) << phone.transcript();
        auto expected = before;
        // A copy that names no location is kept in the main one.
        expected.push_back("item-pocket:" + std::string(CatalogFixtureKeys::hoOh) +
                           ":2:from the independent phone:loc-main");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(desktop.call([&] { return collectionOf(desktop.catalog.database()).at("items"); }), expected);
        const auto phoneRecords = phone.recordKeys();
        for (const auto& item : before) {
            EXPECT_TRUE(phoneRecords.contains("collectionItem/" + item.substr(0, item.find(':')))) << item;
        }
        EXPECT_TRUE(phoneRecords.contains("location/loc-binder"));
        EXPECT_TRUE(phoneRecords.contains("collectionItem/item-pocket"));
        EXPECT_EQ(phone.heldImages(), std::set<std::string>{Checksum::sha256(std::string("desk photo bytes"))});
    }
}

} // namespace
} // namespace tessavane::testing
