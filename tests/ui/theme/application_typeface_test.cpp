/*
 * Checks that the application draws with its own carried font families whatever family the desktop
 * gives, while keeping the desktop's size. A test sets or receives a desktop font, installs or
 * derives the typeface, and then asks QFontInfo which font is really drawn, since QFont itself
 * only reports what was requested. The application font is global state, so the fixture restores
 * it.
 */
#include "support/captured_log.h"
#include "support/desktop_font_families.h"
#include "ui/theme/application_typeface.h"
#include "ui/theme/tessavane_typography.h"

#include <QApplication>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace tessavane {
namespace {

// The application font as the test environment installed it, put back after each test.
class ApplicationTypefaceTest : public ::testing::Test {
protected:
    // Runs also when an ASSERT ends the test early, so a changed font does not leak into later
    // tests of the same process.
    ~ApplicationTypefaceTest() override { QApplication::setFont(m_kept); }

private:
    // Initialised while the fixture is constructed, before the test body can call setFont.
    QFont m_kept = QApplication::font();
};

TEST_F(ApplicationTypefaceTest, TheApplicationDrawsItsOwnFamilyAtTheSizeTheDesktopGives)
{
    // A row gives its size either in points or in pixels; pixels at 0 means the point size
    // applies, as in 11.5 points for Liberation Sans, and the third row uses 15 pixels instead.
    const struct {
        const char* family;
        double points;
        int pixels;
    } desktops[] = {{"Noto Sans", 10, 0}, {"Liberation Sans", 11.5, 0}, {"Noto Sans", 0, 15}, {"DejaVu Sans", 9, 0}};
    for (const auto& desktop : desktops) {
        SCOPED_TRACE(::testing::Message()
                     << desktop.family << " " << desktop.points << " pt " << desktop.pixels << " px");
        QFont given = testing::desktopFont(desktop.family);
        if (desktop.pixels > 0) {
            given.setPixelSize(desktop.pixels);
        } else {
            given.setPointSizeF(desktop.points);
        }
        QApplication::setFont(given);
        ASSERT_TRUE(ApplicationTypeface::install(given));
        const QFont font = QApplication::font();
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("DejaVu Sans"));
        // QFont keeps only one of the two units and returns -1 for the other, so the 15 pixel row
        // must give a point size of -1. That shows the desktop's unit is carried over and not
        // converted.
        EXPECT_EQ(font.pointSizeF(), desktop.pixels > 0 ? -1 : desktop.points);
        EXPECT_EQ(font.pixelSize(), desktop.pixels > 0 ? desktop.pixels : -1);
        // The text styles follow it, bold ones included.
        EXPECT_EQ(QFontInfo(TessavaneTypography::title()).family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(QFontInfo(TessavaneTypography::title()).weight(), QFont::Bold);
    }
}

TEST_F(ApplicationTypefaceTest, FacesThatAreNoFontRegisterNothingAndSaySo)
{
    testing::CapturedLog log;
    EXPECT_EQ(ApplicationTypeface::registerFamily({QByteArray("not a font")}, "sans-serif"), std::nullopt);
    // Empty data is refused in the same way as bytes that are not a font, and the second argument
    // is the name that appears in the log line.
    EXPECT_EQ(ApplicationTypeface::registerFamily({QByteArray()}, "fixed-pitch"), std::nullopt);
    const auto messages = log.messages(AppLogCategory::ui);
    // One message per refused call; the size is asserted first because the lines below index the
    // list.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "[Typeface] the carried sans-serif faces were refused; drawing with the desktop's font");
    EXPECT_EQ(messages[1], "[Typeface] the carried fixed-pitch faces were refused; drawing with the desktop's font");
}

TEST_F(ApplicationTypefaceTest, FixedPitchTextDrawsTheCarriedMonoFamilyInTheStylesSizeAndRendering)
{
    testing::onEachDesktopFamily([](const char*) {
        const QFont caption = TessavaneTypography::caption();
        const QFont fixed = TessavaneTypography::fixedPitch(caption);
        const QFontInfo drawn(fixed);
        EXPECT_EQ(drawn.family(), QStringLiteral("DejaVu Sans Mono"));
        EXPECT_TRUE(drawn.fixedPitch());
        // The sizes are compared in resolved pixels, which works whether the caption's size was
        // set in points or in pixels.
        EXPECT_EQ(drawn.pixelSize(), QFontInfo(caption).pixelSize());
        EXPECT_EQ(fixed.styleStrategy(), caption.styleStrategy());
        EXPECT_EQ(fixed.hintingPreference(), caption.hintingPreference());
    });
}

} // namespace
} // namespace tessavane
