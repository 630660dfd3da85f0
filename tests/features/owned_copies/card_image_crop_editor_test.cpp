/*
 * Checks the crop editor, its canvas and the geometry between them, from the opening frame to the
 * exported JPEG. The session holds the frame in pixels of the upright picture, while the canvas
 * works in points, so most expected values are a drag in points multiplied by the picture's scale.
 * Tests that need exact numbers therefore pin the canvas size before the first gesture. Gestures
 * arrive either as real mouse and wheel events or by calling the canvas directly, and they show up
 * in the session at once. Saving is asynchronous and delivers its bytes through a callback that
 * the fixture collects.
 */
#include "features/collection_item/item_sheet_test_fixture.h"
#include "features/owned_copies/card_image_crop_canvas.h"
#include "features/owned_copies/card_image_crop_editor.h"
#include "services/images/codec/platform_image_codec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::eventually;

// Each pixel's colour from its position; rows from the top.
QByteArray jpeg(int width, int height, const std::function<std::array<std::uint8_t, 3>(int x, int y)>& colour,
                int exifOrientation = 0)
{
    // Filling with 255 sets the fourth byte of each pixel, which the loop leaves alone because it
    // copies three.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto rgb = colour(x, y);
            // The offset is counted in pixels and then multiplied by 4. In a picture 400 wide,
            // pixel (2, 1) starts at (1 × 400 + 2) × 4 = 1608.
            std::copy(rgb.begin(), rgb.end(), pixels.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 4);
        }
    }
    const ImageBitmap bitmap(width, height, BitmapAlpha::opaque, std::move(pixels));
    auto bytes = *PlatformImageCodec::jpegData(bitmap, 0.9);
    // The tag merely describes a turn. The pixels stay as they were passed in, so callers give the
    // stored width and height, not the upright ones. Zero leaves the tag out.
    if (exifOrientation != 0) {
        // One APP1 segment holding only the Orientation tag, right after the start of image.
        const std::uint8_t segment[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,
                                        'M',  'M',  0,    42,   0,   0,   0,   8,   0, 1,
                                        0x01, 0x12, 0,    3,    0,   0,   0,   1,   0, std::uint8_t(exifOrientation),
                                        0,    0,    0,    0,    0,   0};
        bytes.insert(bytes.begin() + 2, std::begin(segment), std::end(segment));
    }
    // This QByteArray constructor copies, which is needed because the vector ends with the
    // function.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// For tests that look at sizes and frames but not at colours.
QByteArray grey(int width, int height)
{
    return jpeg(width, height, [](int, int) { return std::array<std::uint8_t, 3>{128, 128, 128}; });
}

// A view, not a copy: the QByteArray must outlive the span and stay unchanged while it is used.
std::span<const std::uint8_t> bytesOf(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

// The expected figures are written with two decimals, so the tolerance is half of the last one.
void expectRect(const FrameRect& rect, double x, double y, double width, double height)
{
    EXPECT_NEAR(rect.x, x, 0.005);
    EXPECT_NEAR(rect.y, y, 0.005);
    EXPECT_NEAR(rect.width, width, 0.005);
    EXPECT_NEAR(rect.height, height, 0.005);
}

// Uses the static function, so the opening frame is checked without creating a widget.
TEST(CardImageCropEditorSession, OpensOnTheCardFrameOfTheUprightPictureWithTheLockOn)
{
    struct Case {
        QByteArray data;
        FrameSize size;
        FrameRect crop;
    };
    const Case cases[] = {
        {grey(3000, 4000), {3000, 4000}, {570, 700.95, 1860, 2598.1}},
        {grey(4000, 3000), {4000, 3000}, {1162.39, 330, 1675.23, 2340}},
        {QByteArray("not an image"), {750, 1050}, {142.5, 200.24, 465, 649.52}},
        {grey(30, 40), {30, 40}, {0, 0, 30, 40}},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const auto session = CardImageCropEditor::openingSession(cases[index].data);
        SCOPED_TRACE(index);
        EXPECT_EQ(session.imageSize, cases[index].size);
        EXPECT_TRUE(session.lockCardAspect);
        expectRect(session.cropRect, cases[index].crop.x, cases[index].crop.y, cases[index].crop.width,
                   cases[index].crop.height);
    }
    // Stored 400 × 300 and turned a quarter by its tag: worked on as 300 × 400.
    const auto turned = CardImageCropEditor::openingSession(jpeg(
        400, 300,
        [](int, int) {
            return std::array<std::uint8_t, 3>{0, 0, 0};
        },
        6));
    EXPECT_EQ(turned.imageSize, (FrameSize{300, 400}));
}

// Editors opened in one test share these two records, so counts add up across them. The callbacks
// point back to the fixture; the tests keep their editors in locals, which end first.
class CardImageCropEditorTest : public ::testing::Test {
protected:
    std::unique_ptr<CardImageCropEditor> open(QByteArray data)
    {
        auto editor = std::make_unique<CardImageCropEditor>(
            std::move(data), "collection.edit_photo", [this] { ++cancels; },
            [this](QByteArray cropped) { saved.push_back(std::move(cropped)); });
        editor->resize(600, 800);
        editor->show();
        return editor;
    }

    // Resizes the canvas and waits until it has taken the size.
    static void canvasSize(CardImageCropEditor& editor, int width, int height)
    {
        auto* canvas = editor.canvas();
        // Equal minimum and maximum leave the layout no choice of size. The layout is applied
        // later by the event loop, hence the wait.
        canvas->setMinimumSize(width, height);
        canvas->setMaximumSize(width, height);
        ASSERT_TRUE(eventually([&] { return canvas->size() == QSize(width, height); }));
    }

    static void mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons)
    {
        // QTest takes whole points. Two positions that differ by whole points are rounded the same
        // way, so the distance of a drag survives the rounding.
        const QPoint point = at.toPoint();
        if (type == QEvent::MouseButtonPress) {
            QTest::mousePress(target, Qt::LeftButton, {}, point);
        } else if (type == QEvent::MouseMove) {
            QTest::mouseMove(target, point);
        } else {
            QTest::mouseRelease(target, Qt::LeftButton, {}, point);
        }
    }

    int cancels = 0;
    std::vector<QByteArray> saved;
};

// The picture is fitted at 400 / 3000, so one point on the canvas is 7.5 pixels. The fitted height
// is 4000 / 7.5 = 533.33, which leaves (600 − 533.33) / 2 = 33.33 above it.
TEST_F(CardImageCropEditorTest, ADragInsideTheFrameMovesItByTheWholeTranslationInPixels)
{
    const auto editor = open(grey(3000, 4000));
    canvasSize(*editor, 400, 600);
    const auto shown = editor->canvas()->displayedRect();
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->y(), 33.33, 0.01);
    EXPECT_NEAR(shown->height(), 533.33, 0.01);

    const QPointF inside = editor->canvas()->selectionRect().center();
    auto* canvas = editor->canvas();
    mouse(canvas, QEvent::MouseButtonPress, inside, Qt::LeftButton);
    // Below the two-point threshold nothing moves; once recognised the whole 10 points apply.
    mouse(canvas, QEvent::MouseMove, inside + QPointF(1, 0), Qt::LeftButton);
    EXPECT_NEAR(editor->session().cropRect.x, 570, 1e-9);
    mouse(canvas, QEvent::MouseMove, inside + QPointF(10, 0), Qt::LeftButton);
    mouse(canvas, QEvent::MouseButtonRelease, inside + QPointF(10, 0), Qt::NoButton);
    // 10 points × 7.5 = 75 pixels, and 570 + 75 = 645. The first point, held back by the
    // threshold, is included; without it the result would be 637.5.
    EXPECT_NEAR(editor->session().cropRect.x, 645, 1e-9);
    EXPECT_NEAR(editor->session().cropRect.width, 1860, 1e-9);

    // Against the edge it stops there, keeping its size.
    canvas->dragChanged(std::nullopt, QSizeF(-1000, 0));
    canvas->dragEnded();
    // 1000 points would be 7500 pixels to the left, so x stops at exactly 0 and the width must not
    // shrink to make up for the rest.
    EXPECT_EQ(editor->session().cropRect.x, 0);
    EXPECT_NEAR(editor->session().cropRect.width, 1860, 1e-9);

    // A press outside the frame moves nothing.
    const auto before = editor->session();
    // The press lands on the picture but beside the frame, which now runs from 0 to 1860 / 7.5 =
    // 248 points across and starts well below y = 40.
    mouse(canvas, QEvent::MouseButtonPress, QPointF(399, 40), Qt::LeftButton);
    mouse(canvas, QEvent::MouseMove, QPointF(300, 40), Qt::LeftButton);
    mouse(canvas, QEvent::MouseButtonRelease, QPointF(300, 40), Qt::NoButton);
    EXPECT_EQ(editor->session(), before);
}

TEST_F(CardImageCropEditorTest, AHandleResizesAndAPinchScalesStepByStepOverItsReadings)
{
    const auto editor = open(grey(3000, 4000));
    canvasSize(*editor, 400, 600);
    auto* canvas = editor->canvas();

    canvas->pinchChanged(1.2);
    EXPECT_NEAR(editor->session().cropRect.width, 1860 * 1.2, 1e-6);
    // A reading counts from the start of the pinch, not from the reading before. The canvas must
    // apply just the step from 1.2 to 1.5, giving 2790; multiplying both readings would ask for
    // 3348, more than the picture's width.
    canvas->pinchChanged(1.5);
    EXPECT_NEAR(editor->session().cropRect.width, 1860 * 1.5, 1e-6);
    canvas->pinchEnded();
    // The next pinch starts again from 1.0.
    canvas->pinchChanged(1.0 / 1.5);
    // Returns to 1860 only if ending the pinch cleared the last reading of 1.5.
    EXPECT_NEAR(editor->session().cropRect.width, 1860, 1e-6);
    canvas->pinchEnded();
    // Ctrl + wheel is one pinch step for mice.
    QWheelEvent wheel(QPointF(200, 300), canvas->mapToGlobal(QPointF(200, 300)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // Delivered before sendEvent returns. An angle delta of 120 is one wheel notch, so the factor
    // is applied exactly once.
    QApplication::sendEvent(canvas, &wheel);
    EXPECT_NEAR(editor->session().cropRect.width, 1860 * CardImageCropCanvas::wheelNotchMagnification, 1e-6);

    // Undoes the wheel step, so the numbers below start from 1860 again.
    editor->reset();
    const QRectF selected = canvas->selectionRect();
    const QPointF east = CardImageCropGeometry::handlePoint(ScanMarqueeHandle::east, selected);
    mouse(canvas, QEvent::MouseButtonPress, east, Qt::LeftButton);
    mouse(canvas, QEvent::MouseMove, east + QPointF(-20, 0), Qt::LeftButton);
    mouse(canvas, QEvent::MouseButtonRelease, east + QPointF(-20, 0), Qt::NoButton);
    const FrameRect& resized = editor->session().cropRect;
    // The left edge stays; the height follows the narrower width by 63:88 about the old centre.
    EXPECT_NEAR(resized.x, 570, 1e-6);
    // 20 points × 7.5 = 150 pixels off the right edge leave 1710. The lock then gives a height of
    // 1710 × 88 / 63 = 2388.57, taken equally from top and bottom so that the middle stays at
    // 2000.
    EXPECT_NEAR(resized.width, 1860 - 150, 1e-6);
    EXPECT_NEAR(resized.height, (1860 - 150) * 88.0 / 63.0, 1e-6);
    EXPECT_NEAR(resized.midY(), 2000, 1e-6);
}

// Unlocking must leave the frame as it is, locking must reshape it about its centre, and reset
// must restore the frame without touching the lock.
TEST_F(CardImageCropEditorTest, TheLockReshapesOnlyWhenTurnedOnAndResetKeepsIt)
{
    const auto editor = open(grey(3000, 4000));
    auto* lock = editor->findChild<QCheckBox*>(QStringLiteral("cardImageCrop.aspectLock"));
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->isChecked());
    lock->click();
    EXPECT_FALSE(editor->session().lockCardAspect);
    const auto opened = editor->session().cropRect;
    // The canvas size is not pinned here, so the scale is unknown and the new width is just
    // compared with the old one.
    editor->canvas()->dragChanged(ScanMarqueeHandle::east, QSizeF(40, 0));
    editor->canvas()->dragEnded();
    const auto freeForm = editor->session().cropRect;
    EXPECT_NEAR(freeForm.height, opened.height, 1e-9);
    EXPECT_GT(freeForm.width, opened.width);

    lock->click();
    const auto locked = editor->session().cropRect;
    EXPECT_NEAR(locked.width / locked.height, 63.0 / 88.0, 1e-9);
    EXPECT_NEAR(locked.midX(), freeForm.midX(), 1e-6);

    lock->click();
    // Pressed while the lock is off, since a reset that restored the whole opening session would
    // turn it on again.
    editor->findChild<QAbstractButton*>(QStringLiteral("cardImageCrop.reset"))->click();
    EXPECT_FALSE(editor->session().lockCardAspect);
    EXPECT_EQ(editor->session().cropRect.x, 3000 * 0.5 - 1860 * 0.5);
}

TEST_F(CardImageCropEditorTest, SaveExportsOffTheUIThreadAtMost1575PixelsAndCancelSavesNothing)
{
    const auto large = open(grey(3000, 4000));
    large->findChild<QAbstractButton*>(QStringLiteral("cardDetails.personalPhoto.save"))->click();
    // Read before the event loop runs again: the click has to raise the flag at once, while the
    // export is still under way.
    EXPECT_TRUE(large->isSaving());
    ASSERT_TRUE(eventually([&] { return saved.size() == 1; }));
    const auto size = PlatformImageCodec::pixelSize(bytesOf(saved.front()));
    ASSERT_TRUE(size);
    EXPECT_EQ(std::max(size->width, size->height), 1575);
    // The crop rounded outwards to whole pixels is 1860 × 2600.
    EXPECT_EQ(size->width, static_cast<int>(std::lround(1860 * 1575 / 2600.0)));

    // A crop of 1575 pixels or less keeps its size.
    const auto small = open(grey(900, 1200));
    // Waiting on the task itself means the callback has run when this returns. The frame here runs
    // from 210.29 to 989.71, so 780 rows are exported unscaled.
    QCoro::waitFor(small->save());
    ASSERT_EQ(saved.size(), 2u);
    const FrameRect crop = small->session().cropRect;
    EXPECT_EQ(PlatformImageCodec::pixelSize(bytesOf(saved.back()))->height,
              static_cast<int>(std::ceil(crop.maxY()) - std::floor(crop.y)));

    // Nothing decodes, or less than 8 pixels are left: nothing is saved, the editor stays.
    for (QByteArray data : {QByteArray("not an image"), grey(5, 5)}) {
        const auto failed = open(data);
        QCoro::waitFor(failed->save());
        EXPECT_EQ(saved.size(), 2u);
        // A failed save still ends its task and lowers the flag, so the editor does not stay stuck
        // in its saving state.
        EXPECT_FALSE(failed->isSaving());
    }

    // The first editor has already saved once. Its cancel must raise the one counter and add
    // nothing to the other.
    large->findChild<QAbstractButton*>(QStringLiteral("cardDetails.personalPhoto.cancel"))->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(saved.size(), 2u);
}

TEST_F(CardImageCropEditorTest, APhotoTurnedAQuarterByItsTagExportsTheRegionTheFrameShows)
{
    // Stored 400 × 300: green on the left, blue on the right. Upright (turned clockwise) it is 300 × 400 with the
    // green on top.
    const auto editor = open(jpeg(
        400, 300,
        [](int x, int) {
            return x < 200 ? std::array<std::uint8_t, 3>{0, 200, 0} : std::array<std::uint8_t, 3>{0, 0, 200};
        },
        6));
    // Reads the newest export on each call. The colour is copied out as ints, because the decoded
    // image ends with the lambda.
    const auto centreOf = [this] {
        const auto image = PlatformImageCodec::orientedImage(bytesOf(saved.back()));
        const auto pixel = image->pixels().subspan(
            (static_cast<std::size_t>(image->height() / 2) * image->width() + image->width() / 2) * 4, 4);
        return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
    };
    // Without a handle the frame moves as a whole, and the oversized distance pushes it against
    // the top edge.
    editor->canvas()->dragChanged(std::nullopt, QSizeF(0, -1000));
    editor->canvas()->dragEnded();
    EXPECT_EQ(editor->session().cropRect.y, 0);
    QCoro::waitFor(editor->save());
    ASSERT_EQ(saved.size(), 1u);
    // The limits of 150 and 50 lie far from the painted 200 and 0, which leaves room for JPEG
    // losses.
    EXPECT_GT(centreOf()[1], 150);
    EXPECT_LT(centreOf()[2], 50);

    // Now against the bottom edge, where the upright picture is blue. Both frames cover the same
    // columns, so an export cut from the unturned pixels would show one colour both times.
    editor->canvas()->dragChanged(std::nullopt, QSizeF(0, 1000));
    editor->canvas()->dragEnded();
    EXPECT_NEAR(editor->session().cropRect.maxY(), 400, 1e-9);
    QCoro::waitFor(editor->save());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_GT(centreOf()[2], 150);
    EXPECT_LT(centreOf()[1], 50);
}

// The width decides the fit: 400 / 4000 = 0.1 gives a height of 300, centred at (600 − 300) / 2 =
// 150. A side of 1, in the canvas or in the picture, gives no rectangle at all.
TEST(CardImageCropGeometryTest, MapsTheFittedPictureAndItsHandles)
{
    const auto wide = CardImageCropGeometry::displayed(QSizeF(400, 600), {4000, 3000});
    ASSERT_TRUE(wide);
    EXPECT_EQ(*wide, QRectF(0, 150, 400, 300));
    EXPECT_FALSE(CardImageCropGeometry::displayed(QSizeF(1, 600), {4000, 3000}));
    EXPECT_FALSE(CardImageCropGeometry::displayed(QSizeF(400, 600), {1, 3000}));
    // The right edge is 10 + 100 = 110 and the bottom 20 + 200 = 220, since y grows downwards. An
    // edge handle sits at the middle of its side, a corner handle on the corner.
    const QRectF frame(10, 20, 100, 200);
    EXPECT_EQ(CardImageCropGeometry::handlePoint(ScanMarqueeHandle::north, frame), QPointF(60, 20));
    EXPECT_EQ(CardImageCropGeometry::handlePoint(ScanMarqueeHandle::southWest, frame), QPointF(10, 220));
    EXPECT_EQ(CardImageCropGeometry::handlePoint(ScanMarqueeHandle::east, frame), QPointF(110, 120));
}

} // namespace
} // namespace tessavane
