/*
 * Tests how LocalCatalogArtworkService makes sure that a card has its large picture. An ensure
 * takes the card's remote address from the database, downloads through the shared image cache into
 * the card's folder, and records path, checksum and size in the image row. Tests set the address,
 * call ensure and compare the result with the server's request count, the file and the row. The
 * last two cover work the service schedules itself, which has to be waited for before its effects
 * are checked.
 */
#include "data/repositories/sqlite_card_repository.h"
#include "data/repositories/sqlite_collection_repository.h"
#include "data/stores/artwork/artwork_store.h"
#include "models/collection/collection_item.h"
#include "services/images/artwork_test_support.h"
#include "services/images/local_catalog_artwork_service.h"
#include "services/images/redundant_small_cleanup_maintenance.h"
#include "services/recognition/visual/visual_catalog_fixture.h"
#include "support/manual_memory_clock.h"

#include <condition_variable>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace tessavane {
namespace {

namespace fs = std::filesystem;
using Result = CatalogArtworkEnsureResult;
using testing::artworkWebP;
using testing::LocalHTTPResponse;
using testing::setRemoteURL;
using testing::VisualCatalogFixture;

class CatalogArtworkEnsureTest : public ::testing::Test {
protected:
    void SetUp() override { fixture.addCard("card.a", "Alpha"); }

    std::optional<CardImageRecord> row(const std::string& cardID, ImageKind kind)
    {
        // An image row's identifier is built from the card and the kind, in the form
        // `card.a.image.` followed by the kind's name.
        return ArtworkStore(fixture.database()).imageRecord(ImageID(cardID + ".image." + std::string(toString(kind))));
    }

    bool largeFileExists(const std::string& cardID = "card.a")
    {
        return fs::exists(fixture.root() / ("Images/Cards/" + cardID + "/large.webp"));
    }

    VisualCatalogFixture fixture;
    // The host works on the fixture's root, and the service below on the fixture's database and
    // the host's cache, so the members have to be declared in this order.
    testing::ArtworkHost host{fixture.root()};
    // Time stands still unless a test advances it, so delayed work can't start by itself.
    std::shared_ptr<testing::ManualMemoryClock> clock = std::make_shared<testing::ManualMemoryClock>();
    std::shared_ptr<LocalCatalogArtworkService> service =
        std::make_shared<LocalCatalogArtworkService>(fixture.database(), host.cache, clock);
};

TEST_F(CatalogArtworkEnsureTest, ADownloadedPictureIsStoredAsTheLargeFileAndRegistered)
{
    const auto picture = artworkWebP(40, 56);
    host.serve("/en/a/high.webp", picture);
    setRemoteURL(fixture.database(), "card.a", ImageKind::cardLarge, host.server.url("/en/a/high.webp"));
    // An empty file already sits at the destination. It must not count as a cached picture, or the
    // ensure would end without a download.
    fixture.writeFile("Images/Cards/card.a/large.webp", {});

    EXPECT_EQ(service->ensureCatalogArtworkAvailable(CardID("card.a"), CatalogRequestPriority::interactive),
              Result::downloaded);
    const auto recorded = row("card.a", ImageKind::cardLarge);
    EXPECT_EQ(recorded->localRelativePath, "Images/Cards/card.a/large.webp");
    EXPECT_EQ(recorded->checksumSHA256->size(), 64U);
    EXPECT_EQ(recorded->width, 40);
    EXPECT_EQ(testing::readFile(fixture.root() / "Images/Cards/card.a/large.webp"), testing::asText(picture));
    EXPECT_EQ(host.server.requests().back().header("accept"), "image/*,application/octet-stream");

    EXPECT_EQ(service->ensureCatalogArtworkAvailable(CardID("card.a"), CatalogRequestPriority::background),
              Result::alreadyCached);
    EXPECT_EQ(host.server.requestCount("/en/a/high.webp"), 1U);
}

TEST_F(CatalogArtworkEnsureTest, OnlyTheSmallRowsAddressIsFetchedIntoTheLargePath)
{
    host.serve("/only-small.webp", artworkWebP(20, 28));
    // The large row has no address here, so the small row's serves as the fallback; the picture is
    // still filed as the large one.
    setRemoteURL(fixture.database(), "card.a", ImageKind::cardSmall, host.server.url("/only-small.webp"));
    EXPECT_EQ(service->ensureCatalogArtworkAvailable(CardID("card.a")), Result::downloaded);
    EXPECT_TRUE(largeFileExists());
}

TEST_F(CatalogArtworkEnsureTest, AddressesThatAreNotHTTPSOrMissingAreUnavailableWithoutARequest)
{
    host.serve("/en/a/high.webp", artworkWebP(20, 28));
    const auto insecure = "http://127.0.0.1:" + std::to_string(host.server.port()) + "/en/a/high.webp";
    // The case without an address comes first, because the later ones write to the same row and it
    // would no longer be empty. The http address names the running server and a route it has, so
    // only the scheme stands in the way.
    for (const std::optional<std::string>& address :
         {std::optional<std::string>(), std::optional<std::string>(insecure),
          std::optional<std::string>("file:///etc/passwd")}) {
        if (address) {
            setRemoteURL(fixture.database(), "card.a", ImageKind::cardLarge, *address);
        }
        EXPECT_EQ(service->ensureCatalogArtworkAvailable(CardID("card.a")), Result::unavailable)
            << address.value_or("none");
    }
    EXPECT_EQ(host.server.requests().size(), 0U);
    EXPECT_FALSE(largeFileExists());
}

TEST_F(CatalogArtworkEnsureTest, ACardIdentifierThatCannotNameAFolderGetsNoRequestAndNoFile)
{
    host.serve("/escape.webp", artworkWebP(20, 28));
    // Inside Images/Cards both `../escape` and `card/../../escape` lead to Images/escape, and an
    // empty identifier would name the Cards folder itself. The address is a good one each time, so
    // the failure comes from the identifier alone.
    for (const char* unsafe : {"../escape", "card/../../escape", ""}) {
        fixture.addCard(unsafe, "Escape");
        setRemoteURL(fixture.database(), unsafe, ImageKind::cardLarge, host.server.url("/escape.webp"));
        EXPECT_EQ(service->ensureCatalogArtworkAvailable(CardID(unsafe)), Result::failed) << unsafe;
    }
    EXPECT_EQ(host.server.requests().size(), 0U);
    EXPECT_FALSE(fs::exists(fixture.root() / "Images/escape"));
    EXPECT_FALSE(fs::exists(fixture.root().parent_path() / "escape"));
}

TEST_F(CatalogArtworkEnsureTest, UserCreatedCardsAreSkippedWithoutTouchingCacheOrTables)
{
    fixture.addCard("card.user.x", "Mine");
    setRemoteURL(fixture.database(), "card.user.x", ImageKind::cardLarge, host.server.url("/x.webp"));
    EXPECT_EQ(service->ensureCatalogArtworkAvailable(CardID("card.user.x")), Result::skippedUserCreated);
    // Nothing is registered as in flight either: the card is turned away before an ensure begins.
    EXPECT_FALSE(service->inFlightPriority(CardID("card.user.x")));
    EXPECT_EQ(host.server.requests().size(), 0U);
    EXPECT_FALSE(fs::exists(fixture.root() / "Images/Cards/card.user.x"));
}

TEST_F(CatalogArtworkEnsureTest, FailuresAreClassifiedAndLeaveNoBrokenFileBehind)
{
    // A 404 means the picture does not exist and gives `unavailable`; a busy host, or a 200 whose
    // body is no picture, gives `failed`. All cases use the same card, so one outcome must not
    // carry over to the next address.
    const struct {
        const char* path;
        int status;
        std::string body;
        Result result;
    } cases[] = {
        {"/gone.webp", 404, "", Result::unavailable},
        {"/busy.webp", 503, "", Result::failed},
        {"/text.webp", 200, "<html>not a picture</html>", Result::failed},
        {"/empty.webp", 200, "", Result::failed},
    };
    for (const auto& entry : cases) {
        host.server.route("GET", entry.path, LocalHTTPResponse::text(entry.body, entry.status));
        setRemoteURL(fixture.database(), "card.a", ImageKind::cardLarge, host.server.url(entry.path));
        EXPECT_EQ(service->ensureCatalogArtworkAvailable(CardID("card.a")), entry.result) << entry.path;
        EXPECT_FALSE(largeFileExists()) << entry.path;
    }
    // A busy host is tried once, holding up no other picture; the artwork rules retry it later.
    EXPECT_EQ(host.server.requestCount("/busy.webp"), 1U);
}

TEST_F(CatalogArtworkEnsureTest, ConcurrentEnsuresOfOneCardMakeOneDownloadAndTheUrgentOneRaisesIt)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool received = false;
    bool released = false;
    const auto picture = artworkWebP(30, 42);
    host.server.route("GET", "/slow.webp", [&](const testing::LocalHTTPRequest&) {
        std::unique_lock lock(mutex);
        received = true;
        changed.notify_all();
        // The wait gives up the mutex while it sleeps, which lets the test take it to read
        // `received` and later to set `released`.
        changed.wait(lock, [&] { return released; });
        return LocalHTTPResponse::text(testing::asText(picture));
    });
    setRemoteURL(fixture.database(), "card.a", ImageKind::cardLarge, host.server.url("/slow.webp"));
    const CardID card("card.a");
    auto first = std::async(std::launch::async, [&] {
        return service->ensureCatalogArtworkAvailable(card, CatalogRequestPriority::background);
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return received; });
    }
    auto second = std::async(std::launch::async, [&] {
        return service->ensureCatalogArtworkAvailable(card, CatalogRequestPriority::scanCandidate);
    });
    // The joining caller raises the ensure and the download under way.
    while (service->inFlightPriority(card) != CatalogRequestPriority::scanCandidate ||
           host.cache->inFlightPriority("Images/Cards/card.a/large.webp") != CatalogRequestPriority::scanCandidate) {
        std::this_thread::yield();
    }
    {
        std::lock_guard lock(mutex);
        // Set under the mutex, so the change can't fall between the handler's check and its sleep,
        // where the notification would be lost.
        released = true;
    }
    changed.notify_all();
    EXPECT_EQ(first.get(), Result::downloaded);
    EXPECT_EQ(second.get(), Result::downloaded);
    EXPECT_EQ(host.server.requestCount("/slow.webp"), 1U);
    EXPECT_FALSE(service->inFlightPriority(card));
}

TEST_F(CatalogArtworkEnsureTest, ADownloadBesideASmallThumbnailCleansUpOnceAfterTheQuietSpell)
{
    for (const char* id : {"card.b", "card.c"}) {
        fixture.addCard(id, id);
    }
    for (const char* id : {"card.a", "card.b", "card.c"}) {
        fixture.storeArtwork(id, ImageKind::cardSmall, VisualCatalogFixture::artworkPNG(1, 20, 28));
        host.serve(std::string("/") + id + ".webp", artworkWebP(40, 56));
        setRemoteURL(fixture.database(), id, ImageKind::cardLarge, host.server.url(std::string("/") + id + ".webp"));
        EXPECT_EQ(service->ensureCatalogArtworkAvailable(CardID(id)), Result::downloaded);
    }
    // Each write beside a small thumbnail raises the epoch, and so does each registered download.
    EXPECT_EQ(RedundantSmallCleanupMaintenance::epoch(fixture.root()), 6);
    // Three downloads leave a single timer, so one cleanup covers all three cards. It is due at
    // 2,000 ms: at 1,999 the thumbnails are still there, and the last millisecond sets it off.
    EXPECT_EQ(clock->pendingTimerCount(), 1U);
    clock->advance(std::chrono::milliseconds(1999));
    EXPECT_TRUE(fs::exists(fixture.root() / "Images/Cards/card.a/small.webp"));
    clock->advance(std::chrono::milliseconds(1));
    // The cleanup runs as scheduled work, so its end has to be awaited before looking for the
    // files.
    service->waitForScheduledWork();
    for (const char* id : {"card.a", "card.b", "card.c"}) {
        EXPECT_FALSE(fs::exists(fixture.root() / ("Images/Cards/" + std::string(id) + "/small.webp"))) << id;
    }
    EXPECT_TRUE(RedundantSmallCleanupMaintenance::isSatisfied(fixture.root()));
}

TEST_F(CatalogArtworkEnsureTest, AddingAnOwnedCopyDownloadsItsPicture)
{
    host.serve("/a.webp", artworkWebP(40, 56));
    setRemoteURL(fixture.database(), "card.a", ImageKind::cardLarge, host.server.url("/a.webp"));
    // The fixture owns the database, so this pointer gets a deleter that does nothing; a normal
    // one would destroy the database along with the repository.
    SQLiteCardRepository repository(std::shared_ptr<SQLiteDatabase>(&fixture.database(), [](SQLiteDatabase*) {}),
                                    NotificationCenter::shared());
    // Attached before the insert, since it is the insert that leads to the download; the test
    // never calls ensure itself.
    repository.attachOwnedCatalogArtworkService(service);
    CollectionItem item;
    item.id = CollectionItemID("item.1");
    item.cardID = CardID("card.a");
    item.quantity = 1;
    item.createdAt = std::chrono::sys_days{std::chrono::year{2025} / 1 / 1};
    item.updatedAt = item.createdAt;
    ASSERT_TRUE(repository.collection()->insert(item));
    service->waitForScheduledWork();
    EXPECT_TRUE(largeFileExists());
    EXPECT_EQ(row("card.a", ImageKind::cardLarge)->localRelativePath, "Images/Cards/card.a/large.webp");
}

} // namespace
} // namespace tessavane
