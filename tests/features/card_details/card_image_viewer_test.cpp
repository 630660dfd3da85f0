#include "domain/services/images/codec/image_bitmap.h"
#include "features/artwork/catalog_image_load_controller.h"
#include "features/artwork/catalog_image_loading.h"
#include "features/card_details/card_image_viewer.h"
#include "features/collection_item/item_sheet_test_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

constexpr int pictureWidth = 1'000;
constexpr int pictureHeight = 1'400;

// Answers every load at once with a grey card-sized picture.
std::shared_ptr<const CatalogImageLoading> cardPictureLoading()
{
    auto loading = std::make_shared<CatalogImageLoading>();
    loading->load = [](const CatalogArtworkImageLoadRequest&, const CancellationToken&) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pictureWidth) * pictureHeight * 4, 128);
        CatalogArtworkImageLoadReport report;
        report.result = CatalogArtworkImageLoadResult::picture(
            std::make_shared<const ImageBitmap>(pictureWidth, pictureHeight, BitmapAlpha::opaque, std::move(pixels)),
            CatalogArtworkImageOrigin::catalog);
        return report;
    };
    loading->runInBackground = [](std::function<void()> work) { work(); };
    loading->after = [](std::chrono::milliseconds, QObject*, std::function<void()>) {};
    return loading;
}

class CardImageViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.resize(800, 600);
        CatalogImageViewConfiguration configuration;
        configuration.relativePath = "Images/Cards/card.tcgdex.sv1-1/large.webp";
        viewer = new CardImageViewer(
            configuration, [this] { ++closes; }, &page, cardPictureLoading());
        page.show();
        ASSERT_TRUE(testing::eventually([this] { return !viewer->controller().image().isNull(); }));
        QApplication::processEvents();
    }

    QSize canvasSize() const { return viewer->findChild<QWidget*>(QStringLiteral("cardImageViewer.canvas"))->size(); }
    QSize viewportSize() const { return viewer->findChild<QScrollArea*>()->viewport()->size(); }

    QWidget page;
    CardImageViewer* viewer = nullptr;
    int closes = 0;
};

TEST_F(CardImageViewerTest, FitsThePictureToTheWindowUntilZoomedWithinItsLimits)
{
    EXPECT_EQ(viewer->geometry(), page.rect());
    ASSERT_TRUE(viewer->isFitting());
    const double fit = viewer->scale();
    EXPECT_NEAR(
        fit, std::min(viewportSize().width() / double(pictureWidth), viewportSize().height() / double(pictureHeight)),
        1e-9);
    EXPECT_EQ(canvasSize(), viewportSize());

    viewer->zoomIn();
    EXPECT_FALSE(viewer->isFitting());
    EXPECT_NEAR(viewer->scale(), fit * CardImageViewer::zoomStep, 1e-9);
    viewer->showActualSize();
    EXPECT_EQ(viewer->scale(), 1.0);
    EXPECT_EQ(canvasSize(), QSize(pictureWidth, pictureHeight));
    for (int step = 0; step < 40; ++step) {
        viewer->zoomIn();
    }
    EXPECT_EQ(viewer->scale(), CardImageViewer::maximumZoom);
    for (int step = 0; step < 80; ++step) {
        viewer->zoomOut();
    }
    EXPECT_EQ(viewer->scale(), CardImageViewer::minimumZoom);

    viewer->fitToWindow();
    EXPECT_TRUE(viewer->isFitting());
    page.resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(viewer->geometry(), page.rect());
    EXPECT_LT(viewer->scale(), fit);
}

TEST_F(CardImageViewerTest, TheButtonsAndKeysZoomAndEscapeOrTheCloseControlCloses)
{
    viewer->findChild<QAbstractButton*>(QStringLiteral("cardImageViewer.actualSize"))->click();
    EXPECT_EQ(viewer->scale(), 1.0);
    QTest::keyClick(viewer, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(viewer->scale(), 1.0 / CardImageViewer::zoomStep, 1e-9);
    QTest::keyClick(viewer, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(viewer->scale(), 1.0);
    viewer->findChild<QAbstractButton*>(QStringLiteral("cardImageViewer.fit"))->click();
    EXPECT_TRUE(viewer->isFitting());

    QTest::keyClick(viewer, Qt::Key_Escape);
    viewer->findChild<QAbstractButton*>(QStringLiteral("cardImageViewer.close"))->click();
    EXPECT_EQ(closes, 2);
}

} // namespace
} // namespace tessavane
