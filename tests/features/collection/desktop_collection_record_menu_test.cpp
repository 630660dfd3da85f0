/*
 * Triggers entries of the context menu of a copy and checks what they do to the selection, the
 * sheets, the workspace and the write log. The menu is filled again from the page's current
 * records for each entry asked for, so titles and enabled states follow the latest data. Commands
 * that edit work on the selection and may first narrow it, while commands that open something act
 * on the clicked copy alone. The banner for running batches is tested here too, both its text and
 * when it appears.
 */
#include "features/collection/desktop_collection_batch_banner.h"
#include "features/collection/desktop_collection_page_fixture.h"
#include "features/collection/desktop_collection_record_menu.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

class DesktopCollectionRecordMenuTest : public testing::DesktopCollectionPageFixture {
protected:
    // The menu of the record of copy `number` as the page shows it.
    QAction* entry(int number, const char* name)
    {
        // Clearing deletes the actions the menu owns, so a pointer from an earlier call is no
        // longer valid after this one. Tests trigger or read an entry before they ask for the
        // next.
        menu.clear();
        const auto& records = model->records();
        // The copy must be on the page, because the result of the search is used without a check
        // for a missing record.
        const auto record = std::find_if(records.begin(), records.end(), [&](const CollectionItemRecord& shown) {
            return shown.item.id == CollectionItemID("item-" + std::to_string(number));
        });
        DesktopCollectionRecordMenu::populate(menu, *model, *workspace, *record);
        return menu.findChild<QAction*>(QString::fromLatin1(name));
    }
    std::vector<std::string> selected() const
    {
        std::vector<std::string> ids;
        for (const auto& record : model->selection().selectedRecords()) {
            ids.push_back(record.item.id.rawValue());
        }
        return ids;
    }

    QMenu menu;
};

TEST_F(DesktopCollectionRecordMenuTest, EditCommandsOnAnUnselectedCopySelectItAloneFirst)
{
    show({copy(1), copy(2), copy(3), copy(4)});
    selectOnly({1, 2, 3});
    // Filling the menu does not change the selection, but the title already counts what the
    // command would act on: copy 4 is outside the selection and stands alone, copy 2 is one of the
    // three selected.
    EXPECT_EQ(entry(4, "collection.menu.export")->text(), "Export 1 Selected Card…");
    EXPECT_EQ(entry(2, "collection.menu.export")->text(), "Export 3 Selected Cards…");

    // Copy 2 belongs to the selection, so the move covers all three and the selection stays as it
    // is.
    entry(2, "collection.menu.move")->trigger();
    EXPECT_TRUE(model->sheets().showMove());
    EXPECT_EQ(selected(), (std::vector<std::string>{"item-1", "item-2", "item-3"}));

    // Copy 4 is not selected, so it replaces the selection before the edit runs. The single write
    // shows that copies 1 to 3 were left alone.
    entry(4, "collection.menu.trade")->trigger();
    EXPECT_EQ(selected(), std::vector<std::string>{"item-4"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repository->writes().empty(); }));
    EXPECT_EQ(repository->writes(), std::vector<std::string>{"trade item-4"});

    entry(1, "collection.menu.remove")->trigger();
    EXPECT_TRUE(model->sheets().confirmRemove());
    EXPECT_EQ(selected(), std::vector<std::string>{"item-1"});
}

TEST_F(DesktopCollectionRecordMenuTest, OpeningCommandsActOnTheCopyAloneAndLeaveTheSelection)
{
    auto stored = copy(3);
    // Only copy 3 has a location, so revealing its storage is possible there and disabled for copy
    // 2.
    stored.item.locationID = LocationID("loc-shelf");
    show({copy(1), copy(2), stored});
    selectOnly({1});

    entry(2, "collection.menu.openDetails")->trigger();
    EXPECT_EQ(workspace->showOwnedDetail(), CollectionItemID("item-2"));
    EXPECT_EQ(workspace->ownedDetailOrigin(), CardDetailOrigin::collection);
    entry(2, "collection.menu.edit")->trigger();
    EXPECT_EQ(model->sheets().showEdit(), CollectionItemID("item-2"));
    EXPECT_FALSE(entry(2, "collection.menu.revealStorage")->isEnabled());
    QAction* reveal = entry(3, "collection.menu.revealStorage");
    ASSERT_TRUE(reveal->isEnabled());
    reveal->trigger();
    EXPECT_EQ(workspace->destination(), DesktopDestination::storage);
    // None of the three commands touched the selection, although they were used on copies outside
    // it.
    EXPECT_EQ(selected(), std::vector<std::string>{"item-1"});
}

TEST_F(DesktopCollectionRecordMenuTest, FlagsOfTheRecordChooseTheTitles)
{
    auto flagged = copy(2);
    flagged.ownedCardFavorite = true;
    flagged.item.isForTrade = true;
    flagged.item.isForSale = true;
    show({copy(1), flagged});
    const struct {
        int number;
        const char* favorite;
        const char* trade;
        const char* sale;
    } cases[] = {{1, "Mark as Favorite", "Mark for Trade", "Mark for Sale"},
                 {2, "Remove from Favorites", "Remove from Trade", "Remove from Sale"}};
    for (const auto& [number, favorite, trade, sale] : cases) {
        EXPECT_EQ(entry(number, "collection.menu.favorite")->text(), favorite);
        EXPECT_EQ(entry(number, "collection.menu.trade")->text(), trade);
        EXPECT_EQ(entry(number, "collection.menu.sale")->text(), sale);
    }

    // The copy is already for sale, so the same entry takes the mark off. The log reads "sale
    // item-2" without a direction, which is why the stored flag is checked as well.
    entry(2, "collection.menu.sale")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !repository->writes().empty(); }));
    EXPECT_EQ(repository->writes(), std::vector<std::string>{"sale item-2"});
    EXPECT_FALSE(stored(2).item.isForSale);
}

TEST(DesktopCollectionBatchBannerText, CountsTheWholeBatchByKind)
{
    using Kind = DesktopBatchProgress::Kind;
    // The fraction is the finished part of the total: 60 of 120 gives 0.5. A total of zero must
    // give 0 and not a division by zero. One card takes the singular form.
    const struct {
        DesktopBatchProgress progress;
        std::string title;
        double fraction;
    } cases[] = {
        {{Kind::move, 1, 0, true}, "Moving 1 card…", 0},
        {{Kind::favorite, 120, 0, true}, "Updating 120 cards…", 0},
        {{Kind::favorite, 120, 60, true}, "Updating 120 cards…", 0.5},
        {{Kind::remove, 0, 0, false}, "Updating 0 cards…", 0},
    };
    for (const auto& [progress, title, fraction] : cases) {
        EXPECT_EQ(DesktopCollectionBatchBanner::title(progress), title);
        EXPECT_DOUBLE_EQ(DesktopCollectionBatchBanner::fraction(progress), fraction);
    }
}

TEST_F(DesktopCollectionRecordMenuTest, BannerShowsOnlyWhileABatchRuns)
{
    show({copy(1), copy(2)});
    selectOnly({1, 2});
    QWidget page;
    auto* banner = new DesktopCollectionBatchBanner(*model, &page);
    // A child widget is not visible while its parent is hidden, so the page has to be shown for
    // the banner checks to mean anything.
    page.show();
    EXPECT_FALSE(banner->isVisible());

    // The task is kept instead of waited for. It runs up to its first pause and leaves the batch
    // under way, which is the moment when the banner has to be visible.
    auto favorite = model->selectionActions().applyFavorite(true);
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->findChild<QLabel*>("collection.batchBanner.title")->text(), "Updating 2 cards…");
    EXPECT_TRUE(banner->findChild<QPushButton*>("collection.batchBanner.cancel")->isVisible());
    // Waiting for the task lets the batch finish, after which the banner must be hidden again.
    QCoro::waitFor(std::move(favorite));
    EXPECT_FALSE(banner->isVisible());
}

} // namespace
} // namespace tessavane
