#include "ui/theme/tessavane_color.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

// WCAG 2 relative luminance of an opaque sRGB colour.
double relativeLuminance(const QColor& color)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// The WCAG contrast ratio of text over an opaque background, the text's alpha composited over it first.
double contrast(const QColor& text, const QColor& background)
{
    const double alpha = text.alphaF();
    const auto over = [alpha](double front, double back) { return front * alpha + back * (1 - alpha); };
    const QColor drawn = QColor::fromRgbF(static_cast<float>(over(text.redF(), background.redF())),
                                          static_cast<float>(over(text.greenF(), background.greenF())),
                                          static_cast<float>(over(text.blueF(), background.blueF())));
    const double lighter = std::max(relativeLuminance(drawn), relativeLuminance(background));
    const double darker = std::min(relativeLuminance(drawn), relativeLuminance(background));
    return (lighter + 0.05) / (darker + 0.05);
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
    using Role = QColor (*)(ColorScheme);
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
    const std::vector<std::pair<const char*, Role>> grounds{
        {"background", &TessavaneColor::background},
        {"navigationBackground", &TessavaneColor::navigationBackground},
        {"surface", &TessavaneColor::surface},
        {"surfaceElevated", &TessavaneColor::surfaceElevated},
        {"surfaceInteractive", &TessavaneColor::surfaceInteractive},
        {"hoverSurface", &TessavaneColor::hoverSurface},
        {"selectedSurface", &TessavaneColor::selectedSurface},
    };
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (const auto& [textName, text] : texts) {
            for (const auto& [groundName, ground] : grounds) {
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
        // A badge draws its symbol in its hue on a black disc: a graphic, 3:1 at least.
        using Role = QColor (*)(ColorScheme);
        for (const Role hue : std::initializer_list<Role>{&TessavaneColor::highlight, &TessavaneColor::accent,
                                                          &TessavaneColor::accentSecondary, &TessavaneColor::specialty,
                                                          &TessavaneColor::success, &TessavaneColor::warning}) {
            EXPECT_GE(contrast(hue(scheme), QColor(0, 0, 0)), 3.0) << name;
        }
    }
}

} // namespace
} // namespace tessavane
