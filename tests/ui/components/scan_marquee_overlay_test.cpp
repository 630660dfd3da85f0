/*
 * Tests the overlay that lets a user move and resize a card frame over a preview picture. The
 * first tests call the geometry alone, which places the picture in the overlay and turns distances
 * in points into fractions of the drawn picture. The fixture then sends mouse events to the parts
 * of a real overlay and records the signals they cause. The frame is held as fractions from 0 to
 * 1, so the expected values depend on the size the picture is drawn at, not on that of the
 * overlay.
 */
#include "ui/components/scan_marquee_overlay.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

constexpr double tolerance = 1e-9;

TEST(ScanMarqueeOverlayGeometryTest, DeltaFollowsTheDrawnPicture)
{
    // A 2:3 picture fitted into any wider overlay of height 300 is drawn 200 points wide.
    for (const double overlayWidth : {300.0, 400.0, 900.0}) {
        // The height limits the fit in all three widths: 300 / 600 is a scale of 0.5, so 400 × 600
        // is drawn as 200 × 300.
        const auto geometry = ScanMarqueeOverlayGeometry::compute({overlayWidth, 300}, FrameSize{400, 600},
                                                                  PreviewContentMode::fit, {0.25, 0.5, 0.5, 0.25});
        EXPECT_DOUBLE_EQ(geometry.displayed.width, 200);
        // 20 of 200 points is 0.1 across and -30 of 300 is -0.1 down, with the empty margins left
        // out.
        EXPECT_NEAR(geometry.normalizedDelta({20, -30}).x, 0.1, tolerance);
        EXPECT_NEAR(geometry.normalizedDelta({20, -30}).y, -0.1, tolerance);
        // Half the spare width comes before the picture, then a quarter of its 200 points. An
        // overlay 400 wide gives 100 + 50 = 150.
        EXPECT_NEAR(geometry.guide.x, (overlayWidth - 200) / 2 + 50, 1e-6);
        EXPECT_NEAR(geometry.guide.y, 150, 1e-6);
        EXPECT_NEAR(geometry.guide.width, 100, 1e-6);
        EXPECT_NEAR(geometry.guide.height, 75, 1e-6);
        EXPECT_EQ(geometry.bounds, (FrameRect{0, 0, 1, 1}));
    }
}

TEST(ScanMarqueeOverlayGeometryTest, BoundsAreTheVisiblePart)
{
    // Filling draws the 400 × 100 picture at full size in a 100-point overlay, so a quarter shows,
    // starting at (1 - 0.25) / 2 = 0.375. At 2000 wide the visible part is exactly 0.05 and falls
    // back, while at 1900 it is 0.052632 and is kept.
    const struct {
        FrameSize container;
        std::optional<FrameSize> source;
        PreviewContentMode mode;
        FrameRect bounds;
    } cases[] = {
        {{100, 100}, FrameSize{400, 100}, PreviewContentMode::fill, {0.375, 0, 0.25, 1}},
        {{100, 100}, FrameSize{400, 100}, PreviewContentMode::fit, {0, 0, 1, 1}},
        // A visible part of 5 % or less falls back to the whole picture.
        {{100, 100}, FrameSize{2000, 100}, PreviewContentMode::fill, {0, 0, 1, 1}},
        {{100, 100}, FrameSize{1900, 100}, PreviewContentMode::fill, {0.473684, 0, 0.052632, 1}},
        // A degenerate source stands for the overlay itself.
        {{100, 100}, FrameSize{1, 500}, PreviewContentMode::fill, {0, 0, 1, 1}},
        {{0, 0}, std::nullopt, PreviewContentMode::fit, {0, 0, 1, 1}},
    };
    for (const auto& testCase : cases) {
        const auto geometry =
            ScanMarqueeOverlayGeometry::compute(testCase.container, testCase.source, testCase.mode, {});
        // Printed on failure to tell the rows apart; 0 marks the row without a source.
        const double width = testCase.source ? testCase.source->width : 0;
        EXPECT_NEAR(geometry.bounds.x, testCase.bounds.x, 1e-6) << width;
        EXPECT_NEAR(geometry.bounds.width, testCase.bounds.width, 1e-6) << width;
        EXPECT_NEAR(geometry.bounds.height, testCase.bounds.height, 1e-6) << width;
    }
    const auto empty = ScanMarqueeOverlayGeometry::compute({0, 0}, std::nullopt, PreviewContentMode::fit, {});
    // Nothing is drawn here, so the delta must be zero instead of a division by a width of zero.
    EXPECT_EQ(empty.normalizedDelta({20, 20}).x, 0);
}

struct scanMarqueeOverlayRecorder {
    int began = 0;
    int ended = 0;
    std::vector<ScanMarqueeState> changes;
};

class ScanMarqueeOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        overlay.resize(400, 300);
        overlay.setSourceSize(QSizeF(400, 600));
        overlay.setContentMode(PreviewContentMode::fit);
        // Set before the signals are connected, so the recorder starts empty and holds what the
        // drags cause.
        overlay.setMarquee({{0.25, 0.25, 0.5, 0.5}, true});
        QObject::connect(&overlay, &ScanMarqueeOverlay::interactionBegan, [this] { ++recorder.began; });
        QObject::connect(&overlay, &ScanMarqueeOverlay::interactionEnded, [this] { ++recorder.ended; });
        QObject::connect(&overlay, &ScanMarqueeOverlay::marqueeChanged,
                         [this](const ScanMarqueeState& state) { recorder.changes.push_back(state); });
        // A child widget counts as visible only while its parents are shown, which the checks on
        // handles and label depend on.
        overlay.show();
    }

    // Presses in the middle of a part, moves by each step (from the press) and releases.
    static void drag(QWidget* target, const std::vector<QPointF>& steps)
    {
        const QPointF local(target->width() / 2.0, target->height() / 2.0);
        // Taken once at the press, so the global positions stay measured from there even if the
        // part moves along with the drag.
        const QPointF global = target->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        for (const QPointF& step : steps) {
            // A move names no button as its cause but lists the left one as held; the release
            // below does the reverse.
            QMouseEvent move(QEvent::MouseMove, local + step, global + step, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(target, &move);
        }
        const QPointF last = steps.empty() ? QPointF() : steps.back();
        QMouseEvent release(QEvent::MouseButtonRelease, local + last, global + last, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // sendEvent returns after delivery, so the recorder is up to date without running an event
        // loop.
        QApplication::sendEvent(target, &release);
    }

    ScanMarqueeOverlay overlay;
    scanMarqueeOverlayRecorder recorder;
};

TEST_F(ScanMarqueeOverlayTest, DraggingTheFrameMovesItByThePictureWidth)
{
    EXPECT_EQ(overlay.objectName(), QStringLiteral("scan.marquee"));
    drag(overlay.frameArea(), {{1, 0}, {10, 0}, {20, 0}});
    ASSERT_EQ(recorder.changes.size(), 2U) << "a move shorter than 2 points is no drag";
    // Steps count from the press and do not add up: the last one, 20 of 200 points, moves 0.25 to
    // 0.35.
    EXPECT_NEAR(recorder.changes.back().normalizedRect.x, 0.35, tolerance);
    EXPECT_NEAR(recorder.changes.back().normalizedRect.y, 0.25, tolerance);
    EXPECT_EQ(recorder.began, 1);
    EXPECT_EQ(recorder.ended, 1);

    drag(overlay.frameArea(), {{500, 0}});
    // 500 points would be 2.5 picture widths. The frame stops with its right edge at 1, so x is 1
    // - 0.5, and its size is kept.
    EXPECT_NEAR(overlay.marquee().normalizedRect.x, 0.5, tolerance);
    EXPECT_EQ(recorder.began, 2);
}

TEST_F(ScanMarqueeOverlayTest, HandleDragBringsTheFrameWithinTheRules)
{
    // Starts from a frame that is too narrow and has the wrong proportions, so one small drag has
    // to mend both.
    overlay.setMarquee({{0.9, 0.1, 0.05, 0.05}, true});
    ASSERT_TRUE(overlay.handle(ScanMarqueeHandle::southEast)->isVisible());
    drag(overlay.handle(ScanMarqueeHandle::southEast), {{1, 0}});
    // One point is enough on a handle; the 2-point threshold applies to dragging the frame.
    ASSERT_EQ(recorder.changes.size(), 1U);
    // Refers into the vector, so it must not be read after the next drag, which may add an entry
    // and move the storage.
    const FrameRect& rect = recorder.changes.back().normalizedRect;
    EXPECT_NEAR(rect.width / rect.height, 63.0 / 88.0, tolerance);
    EXPECT_GE(rect.width, 0.16);
    // From x 0.9 a width of 0.16 would end at 1.06, so the frame has to shift left as well as
    // grow.
    EXPECT_LE(rect.maxX(), 1 + tolerance);
    EXPECT_EQ(recorder.began, 1);
    EXPECT_EQ(recorder.ended, 1);

    // The finished handle drag leaves no active handle: the next frame drag signals its start.
    drag(overlay.frameArea(), {{-5, 0}});
    EXPECT_EQ(recorder.began, 2);
}

TEST_F(ScanMarqueeOverlayTest, InteractiveAndHandlesGateTheGestures)
{
    overlay.setInteractive(false);
    overlay.setShowsHandles(true);
    // Asking for handles does not show them while the overlay is not interactive.
    EXPECT_FALSE(overlay.handle(ScanMarqueeHandle::north)->isVisible());
    drag(overlay.frameArea(), {{30, 30}});
    EXPECT_TRUE(recorder.changes.empty());
    EXPECT_EQ(recorder.began + recorder.ended, 0);

    overlay.setInteractive(true);
    overlay.setShowsHandles(false);
    for (const auto handle : allScanMarqueeHandles) {
        EXPECT_FALSE(overlay.handle(handle)->isVisible());
    }
    drag(overlay.frameArea(), {{20, 0}});
    // Hiding the handles takes away resizing only; the frame itself can still be dragged.
    EXPECT_EQ(recorder.changes.size(), 1U);
}

TEST_F(ScanMarqueeOverlayTest, DimsOutsideTheFrameOnly)
{
    EXPECT_FALSE(overlay.labelArea()->isVisible());
    QPalette white;
    white.setColor(QPalette::Window, Qt::white);
    overlay.setPalette(white);
    // Gives the dimming a known background to blend with: 255 × (1 - 0.42) is 147.9.
    overlay.setAutoFillBackground(true);
    const QImage image = overlay.grab().toImage();
    // The picture is drawn from x 100 to 300; the frame spans x 150 to 250 and y 75 to 225. White under 42 %
    // black reads 148.
    for (const QPoint outside :
         {QPoint(20, 20), QPoint(200, 40), QPoint(120, 150), QPoint(280, 150), QPoint(200, 260)}) {
        EXPECT_NEAR(image.pixelColor(outside).red(), 148, 2) << outside.x() << "," << outside.y();
    }
    EXPECT_EQ(image.pixelColor(200, 150).red(), 255);

    overlay.setStatus(QStringLiteral("Hold still"));
    EXPECT_TRUE(overlay.labelArea()->isVisible());
    EXPECT_EQ(overlay.labelArea()->accessibleName(), QStringLiteral("Hold still"));
    EXPECT_EQ(overlay.handle(ScanMarqueeHandle::west)->accessibleName(), QStringLiteral("Resize the card frame"));
}

} // namespace
} // namespace tessavane
