#include "support/drawn_contrast.h"
#include "ui/theme/tessavane_color.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

// A colour with alpha as drawn over an opaque background.
QColor drawnOver(const QColor& front, const QColor& background)
{
    const double alpha = front.alphaF();
    const auto over = [alpha](double top, double back) { return static_cast<float>(top * alpha + back * (1 - alpha)); };
    return QColor::fromRgbF(over(front.redF(), background.redF()), over(front.greenF(), background.greenF()),
                            over(front.blueF(), background.blueF()));
}

// The WCAG contrast ratio of text over an opaque background, the text's alpha composited over it first.
double contrast(const QColor& text, const QColor& background)
{
    return testing::contrastRatio(drawnOver(text, background), background);
}

using Role = QColor (*)(ColorScheme);

// The backgrounds and surfaces text is drawn on.
const std::vector<std::pair<const char*, Role>>& everyGround()
{
    static const std::vector<std::pair<const char*, Role>> grounds{
        {"background", &TessavaneColor::background},
        {"navigationBackground", &TessavaneColor::navigationBackground},
        {"surface", &TessavaneColor::surface},
        {"surfaceElevated", &TessavaneColor::surfaceElevated},
        {"surfaceInteractive", &TessavaneColor::surfaceInteractive},
        {"hoverSurface", &TessavaneColor::hoverSurface},
        {"selectedSurface", &TessavaneColor::selectedSurface},
    };
    return grounds;
}

TEST(TessavaneColorContrastTest, TheRatioMatchesKnownPairs)
{
    struct Case {
        QColor text;
        QColor background;
        double ratio;
    };
    const std::vector<Case> cases{
        {QColor(0, 0, 0), QColor(255, 255, 255), 21.0},
        {QColor(0x76, 0x76, 0x76), QColor(255, 255, 255), 4.54},
        {QColor(0xAF, 0xAF, 0xAF), QColor(0xEC, 0xEC, 0xEC), 1.86},
        // Half-transparent black over white draws mid grey.
        {QColor(0, 0, 0, 128), QColor(255, 255, 255), 4.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(contrast(c.text, c.background), c.ratio, 0.01) << c.text.name(QColor::HexArgb).toStdString();
    }
}

TEST(TessavaneColorContrastTest, EveryTextColourReadsAtLeastFourAndAHalfToOneOnEveryBackgroundAndSurface)
{
    // The accent and the status hues colour text too: counts, percentages, breadcrumbs, statuses.
    const std::vector<std::pair<const char*, Role>> texts{
        {"textPrimary", &TessavaneColor::textPrimary},
        {"textSecondary", &TessavaneColor::textSecondary},
        {"textMuted", &TessavaneColor::textMuted},
        {"accent", &TessavaneColor::accent},
        {"accentSecondary", &TessavaneColor::accentSecondary},
        {"highlight", &TessavaneColor::highlight},
        {"warning", &TessavaneColor::warning},
        {"success", &TessavaneColor::success},
        {"error", &TessavaneColor::error},
        {"specialty", &TessavaneColor::specialty},
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const auto& [textName, text] : texts) {
            for (const auto& [groundName, ground] : everyGround()) {
                EXPECT_GE(contrast(text(scheme), ground(scheme)), 4.5)
                    << (scheme == ColorScheme::dark ? "dark " : "light ") << textName << " on " << groundName;
            }
        }
    }
}

TEST(TessavaneColorContrastTest, TextOnTheAccentAndBadgeSymbolsRead)
{
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const char* name = scheme == ColorScheme::dark ? "dark" : "light";
        // Buttons, selected chips and result badges write onAccent on the accent.
        EXPECT_GE(contrast(TessavaneColor::onAccent(scheme), TessavaneColor::accent(scheme)), 4.5) << name;
        // Destructive buttons write onError on the error hue.
        EXPECT_GE(contrast(TessavaneColor::onError(scheme), TessavaneColor::error(scheme)), 4.5) << name;
        // A badge draws its symbol in its hue on a black disc: a graphic, 3:1 at least.
        for (const Role hue : std::initializer_list<Role>{&TessavaneColor::highlight, &TessavaneColor::accent,
                                                          &TessavaneColor::accentSecondary, &TessavaneColor::specialty,
                                                          &TessavaneColor::success, &TessavaneColor::warning}) {
            EXPECT_GE(contrast(hue(scheme), QColor(0, 0, 0)), 3.0) << name;
        }
    }
}

TEST(TessavaneColorContrastTest, AStatusBadgesLabelReadsOnItsWashOverEverySurface)
{
    // The scan queue's statuses: identifying, needs review, unidentified, failed, completed, and the fallback.
    const std::vector<std::pair<const char*, Role>> hues{
        {"accent", &TessavaneColor::accent},   {"highlight", &TessavaneColor::highlight},
        {"warning", &TessavaneColor::warning}, {"error", &TessavaneColor::error},
        {"success", &TessavaneColor::success}, {"textMuted", &TessavaneColor::textMuted},
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const auto& [hueName, hue] : hues) {
            for (const auto& [groundName, ground] : everyGround()) {
                const QColor wash = drawnOver(TessavaneColor::badgeFill(hue(scheme)), ground(scheme));
                EXPECT_GE(contrast(TessavaneColor::badgeText(hue(scheme), scheme), wash), 4.5)
                    << (scheme == ColorScheme::dark ? "dark " : "light ") << hueName << " badge on " << groundName;
            }
        }
    }
}

} // namespace
} // namespace tessavane
