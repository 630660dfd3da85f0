/*
 * Runs the CatalogArtifactLifecycle functions against real files in temporary directories and
 * checks what is left on disk afterwards. Tests that expect a deletion to be reported also compare
 * the captured log, narrowed by cleanupLines to the tagged lines. The scenarios cover rejected
 * files in quarantine, a receive that stopped halfway, picking a partial file to continue with,
 * and the sender's own build folder.
 */
#include "data/stores/catalog_snapshot/catalog_artifact_lifecycle.h"
#include "models/catalog_transfer/catalog_snapshot_tables.h"
#include "support/captured_log.h"
#include "support/test_environment.h"

#include <chrono>
#include <gtest/gtest.h>
#include <set>

namespace tessavane::testing {
namespace {

namespace fs = std::filesystem;

// Filters by prefix and keeps the logged order, so unrelated log output cannot break the exact
// comparisons below.
std::vector<std::string> cleanupLines(const CapturedLog& log)
{
    std::vector<std::string> lines;
    for (const auto& message : log.messages()) {
        if (message.starts_with("[catalog.sync.cleanup]")) {
            lines.push_back(message);
        }
    }
    return lines;
}

TEST(CatalogArtifactLifecycleTest, TheQuarantineKeepsTheThreeNewestOfThePastWeek)
{
    TemporaryDirectory root;
    const auto quarantine = root / CatalogFileNames::quarantineFolder;
    fs::create_directories(quarantine);
    const auto now = fs::file_time_type::clock::now();
    // Four entries are hours old and the last is 192 hours old, past the 168 hours of a week.
    // rejected-d is recent enough, so it can go only because three newer ones exist.
    const struct {
        const char* name;
        std::chrono::hours age;
    } entries[] = {{"rejected-a.sqlite", std::chrono::hours(1)},
                   {"rejected-b.sqlite", std::chrono::hours(2)},
                   {"rejected-c.sqlite", std::chrono::hours(3)},
                   {"rejected-d.sqlite", std::chrono::hours(4)},
                   {"rejected-old.sqlite", std::chrono::hours(8 * 24)}};
    for (const auto& entry : entries) {
        writeFile(quarantine / entry.name, "x");
        writeFile(quarantine / (std::string(entry.name) + "-wal"), "w");
        // The times are set after the writes, because writing a file stamps it with the current
        // time. The -wal file gets the age of its database, so the pair is judged alike.
        fs::last_write_time(quarantine / entry.name, now - entry.age);
        fs::last_write_time(quarantine / (std::string(entry.name) + "-wal"), now - entry.age);
    }
    CapturedLog log;
    CatalogArtifactLifecycle::pruneQuarantine(root.path());
    // A set is used because directory_iterator returns entries in no fixed order.
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(quarantine)) {
        left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, (std::set<std::string>{"rejected-a.sqlite", "rejected-a.sqlite-wal", "rejected-b.sqlite",
                                           "rejected-b.sqlite-wal", "rejected-c.sqlite", "rejected-c.sqlite-wal"}));
    EXPECT_EQ(cleanupLines(log), (std::vector<std::string>{"[catalog.sync.cleanup] quarantine pruned count=3"}));

    // This root has no quarantine folder at all; pruning must cope with that and log nothing.
    TemporaryDirectory none;
    CapturedLog quiet;
    CatalogArtifactLifecycle::pruneQuarantine(none.path());
    EXPECT_TRUE(cleanupLines(quiet).empty());
}

TEST(CatalogArtifactLifecycleTest, AnInterruptedReceiveLeavesNothingBehind)
{
    TemporaryDirectory root;
    const auto incoming = root / CatalogFileNames::incoming;
    const auto marker = root / CatalogFileNames::incomingMarker;

    // The marker is empty and no incoming file exists, so its presence alone must trigger the
    // cleanup and the "interrupted" message.
    writeFile(marker, "");
    CapturedLog markerOnly;
    CatalogArtifactLifecycle::cleanupInterruptedMobileTransfer(root.path());
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(cleanupLines(markerOnly),
              (std::vector<std::string>{"[catalog.sync.cleanup] removed interrupted incoming snapshot"}));

    // The first cleanup removed the marker, so this incoming file has none, which selects the
    // "abandoned" message instead.
    writeFile(incoming, "partial");
    writeFile(incoming.string() + "-shm", "s");
    CapturedLog abandoned;
    CatalogArtifactLifecycle::cleanupInterruptedMobileTransfer(root.path());
    EXPECT_FALSE(fs::exists(incoming));
    EXPECT_FALSE(fs::exists(incoming.string() + "-shm"));
    EXPECT_EQ(cleanupLines(abandoned),
              (std::vector<std::string>{"[catalog.sync.cleanup] removed abandoned incoming snapshot"}));
}

TEST(CatalogArtifactLifecycleTest, AReceiveReusesOnlyAFileOfTheAnnouncedSize)
{
    TemporaryDirectory root;
    const auto preferred = root / "preferred.sqlite";
    const auto canonical = root / CatalogFileNames::incoming;
    writeFile(canonical, "12345");
    // The preferred file does not exist yet, so the five-byte canonical file is the match.
    EXPECT_EQ(CatalogArtifactLifecycle::reusableIncomingFile(preferred, canonical, 5), canonical);
    writeFile(preferred, "abcde");
    // Both files now have five bytes, and the preferred one wins.
    EXPECT_EQ(CatalogArtifactLifecycle::reusableIncomingFile(preferred, canonical, 5), preferred);
    EXPECT_EQ(CatalogArtifactLifecycle::reusableIncomingFile(preferred, canonical, 4), std::nullopt);
    writeFile(canonical, "");
    // An empty file does match an announced size of 0, yet it is not offered for reuse.
    EXPECT_EQ(CatalogArtifactLifecycle::reusableIncomingFile(std::nullopt, canonical, 0), std::nullopt);
}

TEST(CatalogArtifactLifecycleTest, TheSenderDropsOnlyTheHalfBuiltSnapshot)
{
    TemporaryDirectory folder;
    writeFile(folder / CatalogFileNames::snapshotBuilding, "half");
    writeFile(folder / CatalogFileNames::snapshot, "sealed");
    // The sealed snapshot's path is passed in and that file must survive, while the half-built
    // file beside it goes.
    CatalogArtifactLifecycle::cleanupDesktopSnapshotDirectory(folder.path(), folder / CatalogFileNames::snapshot);
    EXPECT_FALSE(fs::exists(folder / CatalogFileNames::snapshotBuilding));
    EXPECT_TRUE(fs::exists(folder / CatalogFileNames::snapshot));
}

} // namespace
} // namespace tessavane::testing
