#include "desktop/home_recent_tile.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

CollectionItemRecord record(std::string name)
{
    CollectionItemRecord result;
    result.item.id = CollectionItemID("item-1");
    result.item.cardID = CardID("card.base1-4");
    result.cardName = std::move(name);
    result.smallImageURL = "https://assets.example/base1/4/low.webp";
    return result;
}

TEST(HomeRecentTileTest, ClicksPreviewAndDoubleClicksOpen)
{
    std::vector<std::string> calls;
    HomeRecentTile tile(record("Charizard"), true, false,
                        {.preview = [&] { calls.push_back("preview"); },
                         .open = [&] { calls.push_back("open"); },
                         .showCatalogCard = [&] { calls.push_back("catalog"); }});
    tile.setSingleClickDelay(0);
    tile.show();

    QTest::mouseDClick(&tile, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(calls, std::vector<std::string>{"open"});

    calls.clear();
    QTest::mouseClick(&tile, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(calls, std::vector<std::string>{"preview"});
}

TEST(HomeRecentTileTest, PictureAndIdentity)
{
    const auto first = HomeRecentTile::imageConfiguration(record("Charizard"), true);
    EXPECT_EQ(first.relativePath, "Images/Cards/card.base1-4/large.webp");
    EXPECT_EQ(first.siblingRelativePath, "Images/Cards/card.base1-4/small.webp");
    EXPECT_EQ(first.kind, ImageKind::cardLarge);
    EXPECT_EQ(first.remoteURL, "https://assets.example/base1/4/low.webp");
    EXPECT_EQ(first.previewMaxPixel, 360);
    EXPECT_EQ(first.debugScreen, "HomeRecent");
    EXPECT_EQ(HomeRecentTile::imageConfiguration(record("Charizard"), false).debugScreen, std::nullopt);

    HomeRecentTile tile(record("Mr. Mime"), false, false, {});
    EXPECT_EQ(tile.objectName(), QStringLiteral("home.recent.tile.mr-mime"));
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Mr. Mime"));
    EXPECT_EQ(tile.size(), QSize(72, 101));

    // Read as a button, selected while the quick look shows its card.
    auto* accessible = QAccessible::queryAccessibleInterface(&tile);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_FALSE(accessible->state().selected);
    tile.setSelected(true);
    EXPECT_TRUE(accessible->state().selected);
}

} // namespace
} // namespace tessavane
