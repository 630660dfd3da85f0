/*
 * Checks how ImageCacheManager keeps disposable catalog artwork on disk within a byte budget. Each
 * test lays out files of chosen size and date under a temporary root, sets off an eviction run,
 * and compares the bytes reported as freed with the files that are left. The fixture's `now` is
 * the cache's clock and decides when an unforced run is due, while file dates are set separately
 * and decide what goes first. The last test makes the run itself fail after a store.
 */
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "image_cache_test_support.h"
#include "services/images/image_cache_manager.h"
#include "support/captured_log.h"
#include "support/test_environment.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::int64_t budget = 1'000'000;

class ImageCacheDiskBudgetTest : public ::testing::Test {
protected:
    // A file of the given size whose access and modification dates are `date` seconds after the epoch.
    void makeFile(const std::string& relativePath, std::int64_t size, std::int64_t date)
    {
        const auto path = root / relativePath;
        fs::create_directories(path.parent_path());
        testing::writeFile(path, "");
        fs::resize_file(path, static_cast<std::uintmax_t>(size));
        // The date goes on last, because creating and resizing the file both set its modification
        // time to the present.
        setDate(relativePath, date);
    }

    void setDate(const std::string& relativePath, std::int64_t date)
    {
        const timespec times[2] = {{date, 0}, {date, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (root / relativePath).c_str(), times, 0), 0);
    }

    bool exists(const std::string& relativePath) const { return fs::exists(root / relativePath); }

    testing::TemporaryDirectory root;
    // Declared before the cache, whose clock callback reads this member through `this`; adding to
    // it moves the cache's time at once.
    ImageCacheManager::Clock::time_point now = ImageCacheManager::Clock::time_point{} + 1h;
    std::shared_ptr<ImageCacheManager> cache =
        ImageCacheManager::create({.rootURL = root.path(),
                                   .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(), 0ms),
                                   .disposableCatalogDiskBudgetBytes = budget,
                                   .now = [this] { return now; }});
};

TEST_F(ImageCacheDiskBudgetTest, EvictsTheLeastRecentlyAccessedArtworkDownToNineTenthsOfTheBudget)
{
    const char* folders[] = {"Images/Cards/card.tcgdex.%d/large.webp", "Images/Sets/set%d/logo.png",
                             "Images/Series/series%d/logo.png"};
    std::vector<std::string> fillers;
    for (int index = 0; index < 16; ++index) {
        char path[64];
        std::snprintf(path, sizeof path, folders[index % 3], index);
        fillers.emplace_back(path);
        makeFile(fillers.back(), 100'000, 1'000 + index);
    }
    // Older than every filler, but read through the file tier just now.
    const std::string served = "Images/Cards/card.tcgdex.served/small.webp";
    // A real PNG, because localImageData returns nothing for bytes that are no valid image and the
    // read below has to succeed.
    testing::writeFile(root / served, std::string(reinterpret_cast<const char*>(testing::pngBytes().data()),
                                                  testing::pngBytes().size()));
    setDate(served, 500);
    ASSERT_TRUE(cache->localImageData(served));
    // Never candidates, whatever their size or age.
    const std::vector<std::string> kept = {
        "Images/Collection/photo.jpg",         "Images/Condition/front.jpg",
        "Images/Scans/scan-1/original.jpg",    "Images/CatalogArtwork/Sets/s1/logo.png",
        "Images/Cards/card.user.1/large.webp", "Images/Sets/set.user.1/logo.png"};
    for (const auto& path : kept) {
        // As candidates these would be the first to go, and if they merely counted towards the
        // total, their 30,000,000 bytes would push out every filler.
        makeFile(path, 5'000'000, 1);
    }

    // The fillers come to 1,600,000 bytes. Removing seven would leave 900,000 plus the small PNG,
    // just above the target, so an eighth goes too: 800,000 bytes freed, taken from the oldest
    // dates, fillers 0 to 7.
    EXPECT_EQ(cache->maintainDisposableCatalogDisk(false), 800'000);
    for (int index = 0; index < 16; ++index) {
        EXPECT_EQ(exists(fillers[index]), index >= 8) << fillers[index];
    }
    EXPECT_TRUE(exists(served));
    EXPECT_EQ(cache->trackedMemoryCount(), 1);
    for (const auto& path : kept) {
        EXPECT_TRUE(exists(path)) << path;
    }
}

TEST_F(ImageCacheDiskBudgetTest, ATotalWithinTheBudgetEvictsNothing)
{
    for (const std::int64_t total : {std::int64_t{999'999}, budget}) {
        // Integer division drops the odd byte, so the second file takes the remainder: 999,999
        // splits into 499,999 and 500,000. The second round totals exactly the budget, which still
        // counts as within it.
        makeFile("Images/Cards/card.tcgdex.a/large.webp", total / 2, 10);
        makeFile("Images/Sets/s/logo.png", total - total / 2, 20);
        EXPECT_EQ(cache->maintainDisposableCatalogDisk(true), 0) << total;
        EXPECT_TRUE(exists("Images/Cards/card.tcgdex.a/large.webp"));
        EXPECT_TRUE(exists("Images/Sets/s/logo.png"));
    }
}

TEST_F(ImageCacheDiskBudgetTest, EqualDatesGoInAscendingPathOrder)
{
    // Created in the reverse of the expected order, so creation order can't give the right answer
    // by chance. One removal takes 1,200,000 down to 800,000, below the 900,000 target.
    for (const char* path :
         {"Images/Sets/c/logo.png", "Images/Cards/card.tcgdex.b/large.webp", "Images/Cards/card.tcgdex.a/large.webp"}) {
        makeFile(path, 400'000, 100);
    }
    EXPECT_EQ(cache->maintainDisposableCatalogDisk(false), 400'000);
    EXPECT_FALSE(exists("Images/Cards/card.tcgdex.a/large.webp"));
    EXPECT_TRUE(exists("Images/Cards/card.tcgdex.b/large.webp"));
    EXPECT_TRUE(exists("Images/Sets/c/logo.png"));
}

TEST_F(ImageCacheDiskBudgetTest, UnforcedRunsAreSpacedEightSecondsApartAndCriticalPressureForcesOne)
{
    // A run that finds nothing to free still starts the eight seconds, so the 1,200,000 bytes
    // added next have to wait.
    EXPECT_EQ(cache->maintainDisposableCatalogDisk(false), 0);
    makeFile("Images/Cards/card.tcgdex.a/large.webp", 600'000, 10);
    makeFile("Images/Cards/card.tcgdex.b/large.webp", 600'000, 20);

    now += 7s;
    EXPECT_EQ(cache->maintainDisposableCatalogDisk(false), 0);
    EXPECT_TRUE(exists("Images/Cards/card.tcgdex.a/large.webp"));

    cache->handleMemoryPressure({.level = MemoryPressureLevel::critical, .policy = ImageCacheManager::initialPolicy()});
    EXPECT_FALSE(exists("Images/Cards/card.tcgdex.a/large.webp"));

    makeFile("Images/Cards/card.tcgdex.c/large.webp", 600'000, 30);
    now += 7s;
    // The forced run has restarted the spacing: it is 14 s since the first run but 7 s since the
    // forced one, so nothing happens. One more second makes exactly 8, which is enough, and b goes
    // before c as the older.
    EXPECT_EQ(cache->maintainDisposableCatalogDisk(false), 0);
    now += 1s;
    EXPECT_EQ(cache->maintainDisposableCatalogDisk(false), 600'000);
    EXPECT_FALSE(exists("Images/Cards/card.tcgdex.b/large.webp"));
}

// A folder chain whose full path exceeds what the system resolves, so enumerating it fails.
class UnreadableFolderChain {
public:
    // Each level is made relative to the descriptor of the one above, since a single path can't
    // reach that deep: 24 names of 200 characters with their separators take 4,824 bytes, and
    // Linux accepts 4,096 in one path.
    explicit UnreadableFolderChain(const fs::path& parent)
    {
        fs::create_directories(parent);
        m_descriptors.push_back(::open(parent.c_str(), O_RDONLY | O_DIRECTORY));
        for (int level = 0; level < 24; ++level) {
            ::mkdirat(m_descriptors.back(), name().c_str(), 0700);
            m_descriptors.push_back(::openat(m_descriptors.back(), name().c_str(), O_RDONLY | O_DIRECTORY));
        }
    }
    ~UnreadableFolderChain()
    {
        // Works from the deepest level up, since a folder can be removed only when empty. Index 0
        // is the parent, which is closed but stays.
        for (std::size_t index = m_descriptors.size() - 1; index > 0; --index) {
            ::close(m_descriptors[index]);
            ::unlinkat(m_descriptors[index - 1], name().c_str(), AT_REMOVEDIR);
        }
        ::close(m_descriptors.front());
    }

private:
    static std::string name() { return std::string(200, 'd'); }
    std::vector<int> m_descriptors;
};

TEST_F(ImageCacheDiskBudgetTest, AFailingEnforcementAfterAStoreIsLoggedAndTheCallerGetsItsResult)
{
    UnreadableFolderChain chain(root / "Images/Cards/card.tcgdex.deep");
    EXPECT_THROW(cache->maintainDisposableCatalogDisk(true), fs::filesystem_error);

    testing::CapturedLog log;
    const auto bytes = testing::pngBytes();
    const std::string path = "Images/Cards/card.tcgdex.sv1-1/large.webp";
    // Past the eight seconds, so the run that follows the store is due even if the failed one
    // counted.
    now += 10s;
    EXPECT_NO_THROW(cache->storeLocal(bytes, path));
    EXPECT_EQ(cache->localImageData(path), bytes);
    const auto messages = log.messages();
    EXPECT_NE(std::find_if(messages.begin(), messages.end(),
                           [&](const std::string& message) {
                               return message.starts_with("catalog disk maintenance failed after storing " + path);
                           }),
              messages.end());
}

} // namespace
} // namespace tessavane
