/*
 * Tests the store of in-app notices, which keeps them in memory and writes the whole list to a
 * JSON file after a change. Notices are matched by deduplication key: a known key updates its
 * notice in place, a new one is appended. Catalog plans work on top of that and also remove
 * outdated catalog notices. The tests pass explicit times to upsert() and apply(), while marking
 * as read or unread takes its time from the fixture's clock. Many checks read the file back, or
 * plant a marker in it, to see whether a write took place.
 */
#include "models/notices/app_notices_file.h"
#include "services/notices/app_notice_center.h"
#include "support/test_environment.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

using namespace std::chrono_literals;
using testing::TemporaryDirectory;

// All times are offsets from this fixed moment, so expected dates can be compared exactly.
const Timestamp t0 = *AppNoticesFile::date("2026-03-01T09:00:00Z");

// Two drafts with the same key and title are equal in content, which the tests use to provoke an
// upsert that changes nothing. The category is catalog whatever the key says.
AppNoticeDraft draft(std::string key, std::string title = "Title")
{
    AppNoticeDraft result;
    result.deduplicationKey = std::move(key);
    result.category = AppNoticeCategory::catalog;
    result.severity = AppNoticeSeverity::warning;
    result.title = std::move(title);
    result.shortMessage = "Short";
    result.detailMessage = "Detail";
    result.destination = AppNoticeDestination::catalogSettings;
    result.actionTitle = "Open";
    return result;
}

std::vector<std::string> keys(const std::vector<AppNotice>& notices)
{
    std::vector<std::string> result;
    for (const auto& notice : notices) {
        result.push_back(notice.deduplicationKey);
    }
    return result;
}

class AppNoticeCenterTest : public ::testing::Test {
protected:
    AppNoticeCenter makeCenter()
    {
        // The clock reads m_now at the time of the call, so a test can move time on by assigning
        // to it, even after the center was made.
        return AppNoticeCenter(m_root.path(), [this] { return m_now; });
    }
    std::filesystem::path file() const { return m_root / "VellorCatalog" / "notices.json"; }
    // Replaces the file with a marker, so a later write shows.
    void markFile() const { testing::writeFile(file(), "marker"); }

    TemporaryDirectory m_root;
    Timestamp m_now = t0 + 1h;
};

// Adding a catalog notice and clearing it again must restore the file to the same bytes. That
// works only if identifiers, dates and order survive the reload and the same list is encoded the
// same way each time.
TEST_F(AppNoticeCenterTest, SavesEveryChangeAndLoadsItBackByteForByte)
{
    auto center = makeCenter();
    EXPECT_TRUE(center.notices().empty());
    center.upsert(draft("sync.offline"), t0);
    center.upsert(draft("storage.low"), t0 + 2s);
    const auto firstSave = testing::readFile(file());

    auto reloaded = makeCenter();
    EXPECT_EQ(reloaded.notices(), center.notices());
    reloaded.apply(CatalogNoticePlan::upsert(draft("catalog.required")), t0 + 5s);
    EXPECT_EQ(keys(AppNoticesFile::decode(testing::readFile(file()))),
              (std::vector<std::string>{"sync.offline", "storage.low", "catalog.required"}));
    reloaded.apply(CatalogNoticePlan::clear(), t0 + 6s);
    EXPECT_EQ(testing::readFile(file()), firstSave);
}

TEST_F(AppNoticeCenterTest, UnreadableFileGivesNoNoticesAndStaysUntilTheFirstChange)
{
    makeCenter().upsert(draft("catalog.required"), t0);
    auto damaged = testing::readFile(file());
    // The file is still well-formed JSON, but this severity is not accepted, and one such entry
    // makes the whole file count as unreadable. The 9 is the length of the word with its quotes.
    damaged.replace(damaged.find("\"warning\""), 9, "\"critical\"");
    testing::writeFile(file(), damaged);

    auto center = makeCenter();
    EXPECT_TRUE(center.notices().empty());
    // Loading alone must not overwrite the damaged file, so its content is still there to be
    // examined. The first change then replaces it, and the old notice is gone for good.
    EXPECT_EQ(testing::readFile(file()), damaged);
    center.upsert(draft("sync.offline"), t0);
    EXPECT_EQ(keys(AppNoticesFile::decode(testing::readFile(file()))), (std::vector<std::string>{"sync.offline"}));
}

// A change without effect must neither write the file nor notify observers, nor may it move the
// update time, although later times are passed in. Otherwise a check repeated in the background
// would keep pushing an old notice to the top.
TEST_F(AppNoticeCenterTest, ChangesThatChangeNothingWriteNothing)
{
    auto center = makeCenter();
    center.upsert(draft("catalog.required"), t0);
    center.upsert(draft("sync.offline"), t0);
    center.markRead(center.notices()[1].id);
    const auto before = center.notices();
    int notifications = 0;
    center.observe([&] { ++notifications; });
    markFile();

    center.upsert(draft("catalog.required"), t0 + 1min);
    center.apply(CatalogNoticePlan::upsert(draft("catalog.required")), t0 + 2min);
    center.apply(CatalogNoticePlan::leave(), t0 + 3min);
    // The second notice is already read and the first already unread, and the random identifier
    // matches no notice, so none of the three calls has anything to do.
    center.markRead(before[1].id);
    center.markUnread(before[0].id);
    center.markRead(UUID::random());

    EXPECT_EQ(center.notices(), before);
    EXPECT_EQ(testing::readFile(file()), "marker");
    EXPECT_EQ(notifications, 0);

    auto withoutCatalog = AppNoticeCenter(TemporaryDirectory().path());
    // Clearing when there is nothing to clear must not create the file either.
    withoutCatalog.apply(CatalogNoticePlan::clear(), t0);
    EXPECT_FALSE(std::filesystem::exists(withoutCatalog.fileURL()));
}

// The new content replaces title and metadata, but the notice stays the one the user has already
// read, at its old place in the list.
TEST_F(AppNoticeCenterTest, UpdateKeepsIdentityReadStateAndPosition)
{
    auto center = makeCenter();
    center.upsert(draft("catalog.failed", "Failed"), t0);
    center.upsert(draft("sync.offline"), t0);
    const auto original = center.notices()[0];
    center.markRead(original.id);

    auto changed = draft("catalog.failed", "Failed again");
    changed.metadata = {{"release", "2026.03"}};
    center.upsert(changed, t0 + 10s);

    const auto updated = center.notices()[0];
    EXPECT_EQ(updated.id, original.id);
    EXPECT_EQ(updated.createdAt, t0);
    // Marking as read had stamped the notice with the fixture's clock, t0 + 1h. The update still
    // sets the time passed to it, even though that is earlier.
    EXPECT_EQ(updated.updatedAt, t0 + 10s);
    EXPECT_TRUE(updated.isRead);
    EXPECT_EQ(updated.title, "Failed again");
    EXPECT_EQ(updated.metadata, changed.metadata);
    EXPECT_EQ(keys(center.notices()), (std::vector<std::string>{"catalog.failed", "sync.offline"}));
}

TEST_F(AppNoticeCenterTest, NewKeyAppendsAnUnreadNotice)
{
    auto center = makeCenter();
    center.upsert(draft("sync.offline"), t0);
    center.upsert(draft("catalog.required"), t0 + 3s);
    const auto& added = center.notices().back();
    EXPECT_EQ(added.deduplicationKey, "catalog.required");
    EXPECT_FALSE(added.isRead);
    EXPECT_EQ(added.createdAt, t0 + 3s);
    EXPECT_EQ(added.updatedAt, t0 + 3s);
    EXPECT_NE(added.id, center.notices().front().id);
    EXPECT_EQ(center.unreadCount(), 2u);
}

// Catalog notices are recognised by a key that begins with "catalog." and not by their category,
// since draft() gives all four the catalog category. The dot counts as well: "catalogue.other" is
// left alone by all three plans.
TEST_F(AppNoticeCenterTest, CatalogPlansTouchOnlyCatalogNotices)
{
    auto center = makeCenter();
    for (const auto* key : {"catalog.required", "sync.offline", "catalog.failed", "catalogue.other"}) {
        center.upsert(draft(key), t0);
    }
    const auto required = center.notices()[0];

    center.apply(CatalogNoticePlan::upsert(draft("catalog.required")), t0 + 1s);
    EXPECT_EQ(keys(center.notices()),
              (std::vector<std::string>{"catalog.required", "sync.offline", "catalogue.other"}));
    // The wanted notice was there already with the same content, so it is kept as it was, update
    // time included. The file is still saved, because the plan removed "catalog.failed".
    EXPECT_EQ(center.notices()[0], required);
    EXPECT_EQ(keys(AppNoticesFile::decode(testing::readFile(file()))), keys(center.notices()));

    // A plan with a different key leaves no other catalog notice behind, so "catalog.required"
    // goes and the new one is added at the end.
    center.apply(CatalogNoticePlan::upsert(draft("catalog.update.2026.04")), t0 + 2s);
    EXPECT_EQ(keys(center.notices()),
              (std::vector<std::string>{"sync.offline", "catalogue.other", "catalog.update.2026.04"}));

    center.apply(CatalogNoticePlan::clear(), t0 + 3s);
    EXPECT_EQ(keys(center.notices()), (std::vector<std::string>{"sync.offline", "catalogue.other"}));
}

TEST_F(AppNoticeCenterTest, RecentGivesTheFiveNewestByUpdateThenCreation)
{
    auto center = makeCenter();
    EXPECT_TRUE(center.recent().empty());
    // Stored order a..g; b and c tie on both dates, d was created later than e with the same update.
    const std::vector<std::pair<const char*, Timestamp>> created{
        {"a", t0}, {"b", t0 + 5s}, {"c", t0 + 5s}, {"d", t0 + 2s}, {"e", t0 + 1s}, {"f", t0 + 3s}, {"g", t0 + 4s}};
    for (const auto& [key, at] : created) {
        center.upsert(draft(key), at);
    }
    // The title has to differ, as an upsert with the same content would leave the update time
    // alone.
    center.upsert(draft("d", "moved"), t0 + 6s);
    center.upsert(draft("e", "moved"), t0 + 6s);
    // With d and e both updated at 6 s, d leads because it was created at 2 s and e at 1 s. Next
    // come b and c at 5 s, equal in both dates and so in stored order, then g at 4 s. That makes
    // five, so f at 3 s and a at 0 s are left out.
    EXPECT_EQ(keys(center.recent()), (std::vector<std::string>{"d", "e", "b", "c", "g"}));

    m_now = t0 + 1h;
    center.markRead(center.notices()[0].id);
    EXPECT_EQ(center.notices()[0].updatedAt, t0 + 1h);
    // Marking as read counts as an update, so the oldest notice moves to the front and g drops out
    // of the five.
    EXPECT_EQ(keys(center.recent()), (std::vector<std::string>{"a", "d", "e", "b", "c"}));
    EXPECT_EQ(center.unreadCount(), 6u);
}

// Both directions stamp the time of the call, in memory and in the file, and notify observers once
// per actual change.
TEST_F(AppNoticeCenterTest, MarkingReadAndUnreadStampsTheClockAndTellsObservers)
{
    auto center = makeCenter();
    center.upsert(draft("sync.offline"), t0);
    const auto id = center.notices()[0].id;
    int notifications = 0;
    const auto token = center.observe([&] { ++notifications; });

    m_now = t0 + 1min;
    center.markRead(id);
    EXPECT_TRUE(center.notice(id)->isRead);
    m_now = t0 + 2min;
    center.markUnread(id);
    EXPECT_FALSE(center.notice(id)->isRead);
    EXPECT_EQ(center.notice(id)->updatedAt, t0 + 2min);
    EXPECT_EQ(AppNoticesFile::decode(testing::readFile(file()))[0].updatedAt, t0 + 2min);
    EXPECT_EQ(notifications, 2);

    center.removeObserver(token);
    // This changes the notice again, so the unchanged count shows that the removed observer is no
    // longer called.
    center.markRead(id);
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(center.notice(UUID::random()), std::nullopt);
}

} // namespace
} // namespace tessavane
