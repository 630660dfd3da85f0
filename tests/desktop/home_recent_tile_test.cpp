/*
 * Exercises the tile that shows a recent collection item: its click handling, the image request
 * derived from a record, its accessible identity, and the caption that stands in for a missing
 * picture. The tests share one record builder and vary the name. Picture loading is replaced
 * globally through UniformLoading, which must be in place before a tile is created.
 */
#include "desktop/home_recent_tile.h"
#include "features/artwork/catalog_image_loading.h"
#include "services/images/codec/image_bitmap.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

// The card identifier here is what the expected image paths are built from, and the remote address
// is passed on unchanged, so the assertions on the configuration depend on these literals.
CollectionItemRecord homeRecentTileRecord(std::string name)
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
    HomeRecentTile tile(homeRecentTileRecord("Charizard"), true, false,
                        {.preview = [&] { calls.push_back("preview"); },
                         .open = [&] { calls.push_back("open"); },
                         .showCatalogCard = [&] { calls.push_back("catalog"); }});
    // A preview waits for this delay so that a second click can still turn it into an open. At
    // zero, one pass of the event loop is enough to deliver it.
    tile.setSingleClickDelay(0);
    tile.show();

    // A simulated double click includes an ordinary first click, so the expected list with open
    // alone shows that the pending preview was dropped.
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
    const auto first = HomeRecentTile::imageConfiguration(homeRecentTileRecord("Charizard"), true);
    // The large picture is the main path and the small one its sibling, both under a folder named
    // after the card identifier.
    EXPECT_EQ(first.relativePath, "Images/Cards/card.base1-4/large.webp");
    EXPECT_EQ(first.siblingRelativePath, "Images/Cards/card.base1-4/small.webp");
    EXPECT_EQ(first.kind, ImageKind::cardLarge);
    EXPECT_EQ(first.remoteURL, "https://assets.example/base1/4/low.webp");
    EXPECT_EQ(first.previewMaxPixel, 360);
    EXPECT_EQ(first.debugScreen, "HomeRecent");
    EXPECT_EQ(HomeRecentTile::imageConfiguration(homeRecentTileRecord("Charizard"), false).debugScreen, std::nullopt);

    HomeRecentTile tile(homeRecentTileRecord("Mr. Mime"), false, false, {});
    // The name is lowercased and the dot and space between the words become a single hyphen: Mr.
    // Mime gives mr-mime.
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

// Installs a loading that answers every load alike, a picture or nothing to be had, for as long as it lives.
class UniformLoading {
public:
    // The installed loading is global, so two of these must not overlap. It answers on the spot:
    // background work runs inline, and anything scheduled for later is discarded.
    explicit UniformLoading(bool picture)
    {
        auto loading = std::make_shared<CatalogImageLoading>();
        loading->load = [picture](const CatalogArtworkImageLoadRequest&, const CancellationToken&) {
            CatalogArtworkImageLoadReport report;
            if (!picture) {
                report.result = CatalogArtworkImageLoadResult::of(CatalogArtworkImageLoadResult::Kind::unavailable);
                return report;
            }
            std::vector<std::uint8_t> pixels;
            // Four bytes for each of 50 by 70 pixels, 14000 in all, to match the size declared for
            // the bitmap below.
            for (int index = 0; index < 50 * 70; ++index) {
                pixels.insert(pixels.end(), {30, 90, 200, 255});
            }
            report.result = CatalogArtworkImageLoadResult::picture(
                std::make_shared<const ImageBitmap>(50, 70, BitmapAlpha::opaque, std::move(pixels)),
                CatalogArtworkImageOrigin::catalog);
            return report;
        };
        loading->runInBackground = [](std::function<void()> work) { work(); };
        loading->after = [](std::chrono::milliseconds, QObject*, std::function<void()>) {};
        CatalogImageLoading::install(loading);
    }
    // Goes back to no installed loading, not to whatever was installed before the constructor ran.
    ~UniformLoading() { CatalogImageLoading::install(nullptr); }
};

TEST(HomeRecentTileTest, WithoutAPictureThePlaceholderCarriesTheCardsName)
{
    for (const bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "picture" : "no picture");
        // Declared ahead of the tile, so it is installed before the tile can ask for a picture and
        // removed after the tile is gone.
        const UniformLoading loading(picture);
        HomeRecentTile tile(homeRecentTileRecord("Farfetch'd"), false, false, {});
        tile.show();
        QApplication::processEvents();
        QWidget* caption = tile.nameCaption();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->isVisible(), !picture);
        if (picture) {
            continue;
        }
        // The name is drawn at the foot of the tile, inside it.
        EXPECT_TRUE(tile.rect().contains(caption->geometry()));
        EXPECT_GT(caption->geometry().top(), tile.height() / 2);
        const QImage named = tile.grab().toImage();
        // Two grabs, with and without the caption, are compared inside its rectangle. A hidden
        // widget keeps its geometry, so the band can still be read afterwards. More than ten
        // changed pixels show that the name is really drawn there and not just placed.
        caption->hide();
        const QImage bare = tile.grab().toImage();
        int differing = 0;
        const QRect band = caption->geometry();
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x) {
                differing += named.pixelColor(x, y) != bare.pixelColor(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(differing, 10);
    }
}

} // namespace
} // namespace tessavane
