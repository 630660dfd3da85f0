#pragma once

#include "support/rendered_cards/card_renderer_layout.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <cairo.h>
#include <cstddef>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

using CardRendererSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using CardRendererContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Draws one card and keeps the box of every text it draws.
class CardRendererPainter {
public:
    explicit CardRendererPainter(const RenderedCardDesign& design);
    void paint();
    const std::vector<RenderedCardText>& texts() const { return m_texts; }
    cv::Mat bgrImage() const;

private:
    cairo_t* cr() const { return m_context.get(); }

    // Unhinted outlines and grey antialiasing: the pixels depend only on the font, not on the desktop's settings.
    void useStableGlyphs();
    void setColor(CardRendererColor color) { cairo_set_source_rgb(cr(), color.red, color.green, color.blue); }

    // On a full-art face dark text is printed white over a dark rim, so it stands out from any part of the artwork.
    void showText(const std::string& text, double left, double baseline, const CardRendererFont& font);
    void paintFullArtFace();
    void selectFont(const CardRendererFont& font);
    double advance(std::string_view text, const CardRendererFont& font);

    // The largest size up to the font's own that fits the width.
    CardRendererFont fitted(std::string_view text, CardRendererFont font, double maxWidth);

    // A line's extents, and the baseline that puts the middle of the font's capitals at centerY.
    struct MeasuredLine {
        cairo_text_extents_t extents;
        double baseline = 0;
    };
    // Selects the font and measures the line.
    MeasuredLine measuredLine(const std::string& text, double centerY, const CardRendererFont& font);

    // Draws text with the middle of its capitals at centerY; x is its left or right edge. Returns its right edge
    // when left-aligned, its left edge when right-aligned.
    double drawText(std::string_view text, double x, double centerY, const CardRendererFont& font,
                    CardRendererAlign align = CardRendererAlign::left);

    // Greedy word wrap; at most maxLines lines, the last one cut at a word.
    std::vector<std::string> wrapped(std::string_view text, const CardRendererFont& font, double maxWidth,
                                     std::size_t maxLines);

    // Draws wrapped lines from the first line's centre down; returns the centre of the line after the last.
    double drawParagraph(std::string_view text, double centerY, const CardRendererFont& font, std::size_t maxLines);
    void fillCircle(double centerX, double centerY, double radius, CardRendererColor color);

    // A type's symbol: a disc with a lighter diamond, no lettering; its shape keeps it from reading as a letter O.
    void drawTypeSymbol(std::string_view type, double centerX, double centerY, double radius);
    void roundedRectangle(double x, double y, double width, double height, double radius);
    void paintFrame();

    // Seeded shapes in the type's colours; a basic energy shows its symbol large instead.
    void paintArtwork();
    void drawSetSymbol(double centerX, double centerY);
    void paintHeader();

    // A metallic bar behind the name; a catalog suffix at the name's end drawn as a logo; a name too long for the
    // bar squeezed across rather than set smaller.
    void paintNameBar(double centerY, double width);
    double drawSqueezedText(std::string_view text, double left, double centerY, const CardRendererFont& font,
                            double squeeze);

    // A trainer's or energy's class in a dark pill at the top right.
    void drawClassPill(std::string_view text, double centerY, const CardRendererFont& font);

    // Recent frames print "HP" before the number; the oldest print it after.
    void paintHitPoints(double centerY);
    void paintBody();
    void paintMoves();
    std::string_view ruleReminder() const;
    void paintRules();
    void paintFooterStats();

    // A letter in a small box, as printed beside the identity line.
    double drawRegulationMark(double left, double centerY);
    void drawRaritySymbol(double centerX, double centerY);
    void paintCollectorBand();
    void paintIdentityLine(double identityLeft, double identityCenter, const CardRendererFont& identity,
                           double illustratorCenter);
    void paintCopyright(double identityLeft, double identityCenter, double copyrightCenter);

    // A Black Star promo's line: the regulation mark and a star before the number, the number alone, the stamp.
    void paintPromoLine(double identityLeft, double identityCenter, const CardRendererFont& identity);
    void drawStar(double centerX, double centerY, double radius, CardRendererColor color);

    // A black star with "PROMO" across it.
    void drawPromoStamp(double centerX, double centerY);

    const RenderedCardDesign& m_design;
    const CardRendererLayout& m_layout;
    CardRendererSurface m_surface;
    CardRendererContext m_context;
    std::vector<RenderedCardText> m_texts;
};

} // namespace tessavane
