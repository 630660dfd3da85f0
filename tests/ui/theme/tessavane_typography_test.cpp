#include "support/desktop_font_families.h"
#include "support/drawn_contrast.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace tessavane {
namespace {

using Role = QColor (*)(ColorScheme);

// The text drawn alone on an opaque ground, at its real size on a screen of the given device pixel ratio.
testing::DrawnColours drawnCaption(const QString& text, const QFont& font, const QColor& ink, const QColor& ground,
                                   double pixelRatio)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette windowColours = window.palette();
    windowColours.setColor(QPalette::Window, ground);
    window.setPalette(windowColours);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(text);
    label->setFont(font);
    QPalette labelColours = label->palette();
    labelColours.setColor(QPalette::WindowText, ink);
    label->setPalette(labelColours);
    layout->addWidget(label);
    window.resize(320, 60);
    window.show();
    QApplication::processEvents();
    if (pixelRatio == 1) {
        return testing::drawnColours(*label);
    }
    // Drawn as a scaled desktop draws it: the window's painting scaled by the ratio onto device pixels.
    QImage drawn(window.size() * pixelRatio, QImage::Format_RGB32);
    drawn.setDevicePixelRatio(pixelRatio);
    window.render(&drawn);
    const QRect area = label->geometry();
    return testing::drawnColours(drawn.copy(QRectF(area.topLeft() * pixelRatio, QSizeF(area.size()) * pixelRatio)
                                                .toAlignedRect()
                                                .intersected(drawn.rect())));
}

// Antialiased strokes of caption size fall between pixels unless they are snapped to them; then none reaches its
// colour and a grey that reads at 4.5:1 as declared draws lighter, the more so the thinner the family's stems.
// Captions the collector reads, in the small styles, on desktops of each common family, on an unscaled screen and on
// the scaled ones of desktops set to 112.5 % up to 200 %, where strokes land between device pixels.
TEST(TessavaneTypographyTest, SmallTextDrawsTheContrastItsColourDeclaresWhateverItsGlyphs)
{
    const std::vector<QString> captions{
        "Identifying",      "7 of 230 cached",        "Unique Cards",    "Sets",
        "or choose images", "Remove from Collection", "Confidence  84%", "Last updated 12:04 PM"};
    const std::vector<std::pair<const char*, Role>> inks{{"textSecondary", &TessavaneColor::textSecondary},
                                                         {"textMuted", &TessavaneColor::textMuted},
                                                         {"error", &TessavaneColor::error},
                                                         {"accentCaption", &TessavaneColor::accentCaption}};
    const std::vector<std::pair<const char*, Role>> grounds{{"background", &TessavaneColor::background},
                                                            {"surface", &TessavaneColor::surface},
                                                            {"selectedSurface", &TessavaneColor::selectedSurface}};
    const std::vector<double> pixelRatios{1, 1.125, 1.25, 1.5, 1.75, 2};
    testing::onEachDesktopFamily([&](const char* family) {
        const std::vector<std::pair<const char*, QFont>> styles{
            {"caption", TessavaneTypography::caption()},
            {"caption2", TessavaneTypography::caption2()},
            {"callout", TessavaneTypography::callout()},
            {"fixed-pitch caption", TessavaneTypography::fixedPitch(TessavaneTypography::caption())}};
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            for (const auto& [inkName, ink] : inks) {
                for (const auto& [groundName, ground] : grounds) {
                    for (const auto& [styleName, font] : styles) {
                        for (const double pixelRatio : pixelRatios) {
                            for (const auto& caption : captions) {
                                const auto drawn = drawnCaption(caption, font, ink(scheme), ground(scheme), pixelRatio);
                                EXPECT_GE(drawn.contrast(), 4.5)
                                    << family << ", " << (scheme == ColorScheme::dark ? "dark " : "light ") << inkName
                                    << " on " << groundName << " in " << styleName << " at " << pixelRatio << "x: \""
                                    << caption.toStdString() << "\" " << drawn.ink.name().toStdString();
                            }
                        }
                    }
                }
            }
        }
    });
}

} // namespace
} // namespace tessavane
