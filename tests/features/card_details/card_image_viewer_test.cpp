/*
 * Opens the enlarged card picture over an 800 by 600 page and checks its zoom steps, its
 * scrolling, the ways to close it and the file each source asks for. A stub loader answers in the
 * calling thread with a grey picture made in memory and notes the path of each request. The
 * fixture's open waits until the viewer's controller holds that picture, so tests measure a filled
 * frame. Closing just raises a counter here and leaves the viewer alive, which lets one test try
 * several ways to close in turn.
 */
#include "features/artwork/catalog_image_load_controller.h"
#include "features/artwork/catalog_image_loading.h"
#include "features/card_details/card_image_viewer.h"
#include "features/collection_item/item_sheet_test_fixture.h"
#include "services/images/codec/image_bitmap.h"
#include "ui/localization/localized_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// Answers every load at once with a grey card-sized picture and records what was asked.
std::shared_ptr<const CatalogImageLoading> cardPictureLoading(std::vector<std::string>* paths = nullptr)
{
    auto loading = std::make_shared<CatalogImageLoading>();
    // The lambda keeps the raw pointer, so the vector must outlive the loads made through the
    // returned object.
    loading->load = [paths](const CatalogArtworkImageLoadRequest& request, const CancellationToken&) {
        if (paths) {
            paths->push_back(request.relativePath);
        }
        // The cast comes first so that the product, 1,400,000 bytes at four per pixel, is worked
        // out in size_t.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(500) * 700 * 4, 128);
        CatalogArtworkImageLoadReport report;
        report.result = CatalogArtworkImageLoadResult::picture(
            std::make_shared<const ImageBitmap>(500, 700, BitmapAlpha::opaque, std::move(pixels)),
            CatalogArtworkImageOrigin::catalog);
        return report;
    };
    loading->runInBackground = [](std::function<void()> work) { work(); };
    // Drops the callback: work that the controller puts off through this hook does not run in
    // these tests.
    loading->after = [](std::chrono::milliseconds, QObject*, std::function<void()>) {};
    return loading;
}

CardOwnershipImageModel ownedModel()
{
    // Has both a photo and a catalog address, so one model serves either source. The two IDs come
    // back in the expected file paths.
    CardOwnershipImageModel model;
    model.cardID = CardID("card.tcgdex.sv1-1");
    model.collectionItemID = CollectionItemID("item-1");
    model.hasUserPhoto = true;
    model.catalogRemoteURL = "https://assets.example/sv1/1/high.webp";
    return model;
}

class CardImageViewerTest : public ::testing::Test {
protected:
    CardImageViewer* open(CardOwnershipImageSource source)
    {
        page.resize(800, 600);
        // The page is the parent and deletes the viewer with the fixture, unless a test deletes it
        // sooner.
        auto* viewer = new CardImageViewer(
            ownedModel(), source, "token", [this] { ++closes; }, &page, cardPictureLoading(&paths));
        page.show();
        viewer->show();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(testing::eventually([viewer] { return !viewer->controller().image().isNull(); }));
        QApplication::processEvents();
        return viewer;
    }
    QSize areaSize(const CardImageViewer& viewer) const
    {
        // The maximum viewport size leaves scroll bars out of account, so it stays the same
        // reference when a zoomed picture brings them up.
        return viewer.findChild<QScrollArea*>(QStringLiteral("cardImageViewer.area"))->maximumViewportSize();
    }
    QSize pictureSize(const CardImageViewer& viewer) const
    {
        return viewer.findChild<QWidget*>(QStringLiteral("cardImageViewer.picture"))->size();
    }

    QWidget page;
    std::vector<std::string> paths;
    int closes = 0;
};

TEST_F(CardImageViewerTest, ZoomsInQuarterStepsBetweenHalfAndFourTimesTheFittedFrame)
{
    auto* viewer = open(CardOwnershipImageSource::catalog);
    EXPECT_EQ(viewer->geometry(), page.rect());
    EXPECT_TRUE(viewer->isFitting());
    EXPECT_EQ(viewer->scale(), 1.0);
    EXPECT_EQ(pictureSize(*viewer), areaSize(*viewer));

    // Twelve quarter steps from 1.0 add 3.0 and land exactly on 4.0.
    for (int press = 0; press < 12; ++press) {
        viewer->findChild<QAbstractButton*>(QStringLiteral("cardImageViewer.zoomIn"))->click();
    }
    EXPECT_EQ(viewer->scale(), 4.0);
    EXPECT_FALSE(viewer->isFitting());

    // Fitting puts the scale back to 1.0, so two steps down reach 0.5 and the third must change
    // nothing.
    viewer->fitToWindow();
    viewer->zoomOut();
    viewer->zoomOut();
    EXPECT_EQ(viewer->scale(), 0.5);
    viewer->zoomOut();
    EXPECT_EQ(viewer->scale(), 0.5);

    viewer->zoomIn();
    viewer->zoomIn();
    viewer->findChild<QAbstractButton*>(QStringLiteral("cardImageViewer.fit"))->click();
    EXPECT_TRUE(viewer->isFitting());
    EXPECT_EQ(pictureSize(*viewer), areaSize(*viewer));
    // The step after fitting counts from 1.0, not from the scale held before it.
    viewer->zoomIn();
    EXPECT_EQ(viewer->scale(), 1.25);

    // Actual size gives the same scale and picture size as fitting but leaves isFitting false, so
    // scale alone cannot tell the two states apart.
    viewer->findChild<QAbstractButton*>(QStringLiteral("cardImageViewer.actualSize"))->click();
    EXPECT_EQ(viewer->scale(), 1.0);
    EXPECT_FALSE(viewer->isFitting());
    EXPECT_EQ(pictureSize(*viewer), areaSize(*viewer));
}

TEST_F(CardImageViewerTest, AtTwiceTheFrameThePictureScrollsBothWays)
{
    auto* viewer = open(CardOwnershipImageSource::catalog);
    viewer->zoomIn();
    viewer->zoomIn();
    viewer->zoomIn();
    viewer->zoomIn();
    ASSERT_EQ(viewer->scale(), 2.0);
    const QSize area = areaSize(*viewer);
    EXPECT_EQ(pictureSize(*viewer), QSize(area.width() * 2, area.height() * 2));
    auto* scroll = viewer->findChild<QScrollArea*>(QStringLiteral("cardImageViewer.area"));
    // The bars take their ranges from layout work that may still be pending, hence the polling.
    ASSERT_TRUE(testing::eventually(
        [&] { return scroll->horizontalScrollBar()->maximum() > 0 && scroll->verticalScrollBar()->maximum() > 0; }));
}

TEST_F(CardImageViewerTest, TheBackdropCloseButtonAndEscapeCloseButTheControlsAndPictureDoNot)
{
    auto* viewer = open(CardOwnershipImageSource::catalog);
    QTest::mouseClick(viewer->findChild<QWidget*>(QStringLiteral("cardImageViewer.zoomIn")), Qt::LeftButton);
    QTest::mouseClick(viewer->findChild<QWidget*>(QStringLiteral("cardImageViewer.picture")), Qt::LeftButton);
    EXPECT_EQ(closes, 0);
    // The margin beside the picture's area.
    QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(8, viewer->height() / 2));
    EXPECT_EQ(closes, 1);
    // The count goes on from the backdrop click, as the viewer is still open after each close
    // request.
    viewer->findChild<QAbstractButton*>(QStringLiteral("cardImageViewer.close"))->click();
    EXPECT_EQ(closes, 2);
    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_EQ(closes, 3);
}

TEST_F(CardImageViewerTest, ThePhotoLoadsFromItsFileAndTheCloseLabelFollowsTheSource)
{
    auto* photo = open(CardOwnershipImageSource::myCard);
    EXPECT_EQ(paths.back(), "Images/Collection/item-1/front.jpg");
    EXPECT_EQ(photo->findChild<QAbstractButton*>(QStringLiteral("cardImageViewer.close"))->accessibleName(),
              localizedText("card.close_enlarged_photo"));
    // Deleting a child widget also takes it off the page, so the second viewer opens alone.
    delete photo;
    auto* artwork = open(CardOwnershipImageSource::catalog);
    EXPECT_EQ(paths.back(), "Images/Cards/card.tcgdex.sv1-1/large.webp");
    EXPECT_EQ(artwork->findChild<QAbstractButton*>(QStringLiteral("cardImageViewer.close"))->accessibleName(),
              localizedText("card.close_enlarged_image"));
}

} // namespace
} // namespace tessavane
