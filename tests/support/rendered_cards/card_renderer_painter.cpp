/*
 * Paints a card design onto a cairo image surface and hands it out as an OpenCV image. The
 * constructor prepares surface, context and font options; paint() then lays down the background
 * and adds header, body and footer over it, after which bgrImage() can be read. The drawing
 * helpers share one cairo context, so the selected font, current path and colour carry over from
 * one call to the next and each helper sets what it needs. Text goes through measuredLine() and
 * showText(), and drawText() also logs it in m_texts with its place on the card.
 */
#include "support/rendered_cards/card_renderer_painter.h"

#include "support/rendered_cards/rendered_card_full_art.h"
#include "support/rendered_cards/rendered_card_marks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

namespace tessavane {

// The context is created from m_surface, so the surface member has to be initialised first, which
// the order of declaration in the class decides.
CardRendererPainter::CardRendererPainter(const RenderedCardDesign& design)
    : m_design(design)
    , m_layout(cardRendererLayout(design.layout))
    , m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, renderedCardWidth, renderedCardHeight),
                &cairo_surface_destroy)
    , m_context(cairo_create(m_surface.get()), &cairo_destroy)
{
    // cairo reports failure through a status and not a null pointer; a context made on a failed
    // surface carries that error, so this one check covers both.
    if (cairo_status(m_context.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot create a card drawing surface");
    }
    useStableGlyphs();
}

// Later steps paint over earlier ones, so the background has to come first. Nothing here empties
// m_texts, so a second call would log the texts again.
void CardRendererPainter::paint()
{
    if (m_design.fullArt) {
        paintFullArtFace();
    } else {
        paintFrame();
        paintArtwork();
    }
    paintHeader();
    paintBody();
    if (m_design.family == CardFamily::pokemon) {
        paintFooterStats();
    }
    paintCollectorBand();
    // Pending drawing must reach the pixel memory before bgrImage() reads it directly.
    cairo_surface_flush(m_surface.get());
}

// Call after paint(). The first matrix only wraps cairo's memory, using its stride because rows
// may be padded; the conversion writes to memory of its own, so the result outlives the painter.
// Cairo stores ARGB32 as native 32-bit words, which on a little-endian machine lie in memory as B,
// G, R, A.
cv::Mat CardRendererPainter::bgrImage() const
{
    const cv::Mat bgra(renderedCardHeight, renderedCardWidth, CV_8UC4, cairo_image_surface_get_data(m_surface.get()),
                       static_cast<std::size_t>(cairo_image_surface_get_stride(m_surface.get())));
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    return bgr;
}

// Without hinting, glyph shapes and advances scale evenly with the font size, and grey
// antialiasing avoids colour fringes. It runs in the constructor because measuring depends on
// these options as much as drawing does.
void CardRendererPainter::useStableGlyphs()
{
    std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options(cairo_font_options_create(),
                                                                                         &cairo_font_options_destroy);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr(), options.get());
}

// Draws with the font already selected in the context, so callers go through measuredLine() first;
// the font argument supplies just colour and outline width.
void CardRendererPainter::showText(const std::string& text, double left, double baseline, const CardRendererFont& font)
{
    cairo_move_to(cr(), left, baseline);
    // The channel sum splits dark from light: cardRendererInk adds up to 0.25 and turns near white
    // on full art, while the light text of a class pill, at 2.91, keeps its colour.
    const bool dark = font.color.red + font.color.green + font.color.blue < 1.5;
    if (!m_design.fullArt) {
        setColor(font.color);
        cairo_show_text(cr(), text.c_str());
        return;
    }
    cairo_text_path(cr(), text.c_str());
    const RenderedCardFullArt::Colour fill =
        dark ? RenderedCardFullArt::Colour{0.98, 0.98, 0.97}
             : RenderedCardFullArt::Colour{font.color.red, font.color.green, font.color.blue};
    RenderedCardFullArt::fillOutlined(cr(), fill, std::max(1.5, font.size / 16));
}

// Stands in for both paintFrame() and paintArtwork(), so the border is silver in every era and the
// classic set symbol under the artwork is not drawn.
void CardRendererPainter::paintFullArtFace()
{
    const auto border = m_layout.silverBorder;
    const auto type = cardRendererTypeColor(m_design.type);
    RenderedCardFullArt::paintFace(cr(), renderedCardWidth, renderedCardHeight, cardRendererInset / 2,
                                   {border.red, border.green, border.blue}, {type.red, type.green, type.blue},
                                   m_design.artworkSeed);
    // Runs from 50 above the moves to 30 below the stats line, hence the 80 in the height; in the
    // standard layout that is 750 to 1258.
    RenderedCardFullArt::paintPanel(cr(), cardRendererLeft - 20, m_layout.movesTop - 50,
                                    cardRendererRight - cardRendererLeft + 40,
                                    m_layout.statsCenter - m_layout.movesTop + 80);
}

void CardRendererPainter::selectFont(const CardRendererFont& font)
{
    cairo_select_font_face(cr(), m_layout.fontFamily, CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr(), font.size);
}

// Gives the distance to where following text would start, trailing spaces included, not the width
// of the ink. Leaves the font selected.
double CardRendererPainter::advance(std::string_view text, const CardRendererFont& font)
{
    selectFont(font);
    cairo_text_extents_t extents;
    cairo_text_extents(cr(), std::string(text).c_str(), &extents);
    return extents.x_advance;
}

// Goes down in steps of 2 and stops at 12 for even sizes, so a very long text can still be wider
// than maxWidth.
CardRendererFont CardRendererPainter::fitted(std::string_view text, CardRendererFont font, double maxWidth)
{
    while (font.size > 12 && advance(text, font) > maxWidth) {
        font.size -= 2;
    }
    return font;
}

CardRendererPainter::MeasuredLine CardRendererPainter::measuredLine(const std::string& text, double centerY,
                                                                    const CardRendererFont& font)
{
    selectFont(font);
    cairo_text_extents_t capital;
    cairo_text_extents(cr(), "H", &capital);
    MeasuredLine line;
    cairo_text_extents(cr(), text.c_str(), &line.extents);
    // y_bearing is negative for ink above the baseline: a capital 50 high gives -50 and puts the
    // baseline 25 below centerY. Measuring "H" and not the text keeps words with and without
    // descenders on the same baseline.
    line.baseline = centerY - capital.y_bearing / 2;
    return line;
}

// x is the left end or the right end of the text, depending on align. The return value is the
// opposite end, so a caller can continue in the direction it is drawing.
double CardRendererPainter::drawText(std::string_view text, double x, double centerY, const CardRendererFont& font,
                                     CardRendererAlign align)
{
    const std::string owned(text);
    const auto [extents, baseline] = measuredLine(owned, centerY, font);
    const double left = align == CardRendererAlign::left ? x : x - extents.x_advance;
    showText(owned, left, baseline, font);
    // The box encloses the ink, not the advance, and is stored as fractions of the card so it
    // holds at any image scale.
    m_texts.push_back(
        {owned,
         {(left + extents.x_bearing) / cardRendererWidth, (baseline + extents.y_bearing) / cardRendererHeight,
          extents.width / cardRendererWidth, extents.height / cardRendererHeight}});
    return align == CardRendererAlign::left ? left + extents.x_advance : left;
}

// Fills lines greedily, breaking at spaces. A single word wider than maxWidth gets a line to
// itself uncut, and text beyond maxLines is dropped without a mark. If "Draw two" fits but "Draw
// two cards" does not, the result is "Draw two" and "cards", or just "Draw two" with maxLines at
// 1.
std::vector<std::string> CardRendererPainter::wrapped(std::string_view text, const CardRendererFont& font,
                                                      double maxWidth, std::size_t maxLines)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size() && lines.size() < maxLines) {
        // For the last word find() returns npos, which min() turns into the text's length; start
        // then passes the end and the loop stops.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string word(text.substr(start, end - start));
        start = end + 1;
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && advance(candidate, font) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty() && lines.size() < maxLines) {
        lines.push_back(line);
    }
    return lines;
}

// Returns the centre for the next line below the paragraph: three lines at size 20 move it down by
// 3 * 26 = 78. Empty text returns centerY unchanged.
double CardRendererPainter::drawParagraph(std::string_view text, double centerY, const CardRendererFont& font,
                                          std::size_t maxLines)
{
    const double lineHeight = font.size * 1.3;
    for (const auto& line : wrapped(text, font, cardRendererRight - cardRendererLeft, maxLines)) {
        drawText(line, cardRendererLeft, centerY, font);
        centerY += lineHeight;
    }
    return centerY;
}

void CardRendererPainter::fillCircle(double centerX, double centerY, double radius, CardRendererColor color)
{
    // An arc is joined by a line to any current point, such as the one left behind by drawn text,
    // so the path is cleared first.
    cairo_new_path(cr());
    cairo_arc(cr(), centerX, centerY, radius, 0, 2 * std::numbers::pi);
    setColor(color);
    cairo_fill_preserve(cr());
    setColor({0.15, 0.15, 0.15});
    cairo_set_line_width(cr(), std::max(1.5, radius / 10));
    cairo_stroke(cr());
}

void CardRendererPainter::drawTypeSymbol(std::string_view type, double centerX, double centerY, double radius)
{
    const auto color = cardRendererTypeColor(type);
    fillCircle(centerX, centerY, radius, color);
    // The diamond reaches 0.55 of the radius up and down and 0.7 of that sideways: 99 and 69.3 for
    // a radius of 180.
    const double inner = radius * 0.55;
    cairo_new_path(cr());
    cairo_move_to(cr(), centerX, centerY - inner);
    cairo_line_to(cr(), centerX + inner * 0.7, centerY);
    cairo_line_to(cr(), centerX, centerY + inner);
    cairo_line_to(cr(), centerX - inner * 0.7, centerY);
    cairo_close_path(cr());
    setColor(cardRendererTint(color, 0.7));
    cairo_fill(cr());
}

// Adds the outline to the path and leaves filling to the caller. The y axis points down, so -pi/2
// is the top; the arcs run clockwise from the top right corner and cairo joins them with straight
// edges. The radius should not exceed half the shorter side; at exactly half the height the ends
// become semicircles.
void CardRendererPainter::roundedRectangle(double x, double y, double width, double height, double radius)
{
    cairo_new_sub_path(cr());
    cairo_arc(cr(), x + width - radius, y + radius, radius, -std::numbers::pi / 2, 0);
    cairo_arc(cr(), x + width - radius, y + height - radius, radius, 0, std::numbers::pi / 2);
    cairo_arc(cr(), x + radius, y + height - radius, radius, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr(), x + radius, y + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr());
}

void CardRendererPainter::paintFrame()
{
    const bool silverBorder = m_design.era == RenderedCardFooterEra::scarletViolet;
    setColor(silverBorder ? m_layout.silverBorder : m_layout.goldBorder);
    cairo_paint(cr());
    const auto tint = cardRendererTint(cardRendererTypeColor(m_design.type), m_layout.panelWhiteShare);
    const double panel = cardRendererInset;
    std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> gradient(
        cairo_pattern_create_linear(0, panel, 0, cardRendererHeight - panel), &cairo_pattern_destroy);
    cairo_pattern_add_color_stop_rgb(gradient.get(), 0, tint.red, tint.green, tint.blue);
    // Goes half of the remaining way to white, so a panel with a white share of 0.72 at the top
    // reaches 0.86 at the bottom.
    const auto lighter = cardRendererTint(tint, 0.5);
    cairo_pattern_add_color_stop_rgb(gradient.get(), 1, lighter.red, lighter.green, lighter.blue);
    roundedRectangle(panel, panel, cardRendererWidth - 2 * panel, cardRendererHeight - 2 * panel, 28);
    cairo_set_source(cr(), gradient.get());
    cairo_fill(cr());
}

void CardRendererPainter::paintArtwork()
{
    // Below the header band, so a pass over the header sees no frame.
    const double left = m_layout.artLeft, top = m_layout.artTop, width = m_layout.artWidth, height = m_layout.artHeight;
    const auto color = cardRendererTypeColor(m_design.type);
    cairo_rectangle(cr(), left, top, width, height);
    setColor(cardRendererTint(color, 0.35));
    cairo_fill(cr());
    // An energy card without rule text shows one large type symbol; everything else gets a pattern
    // of circles.
    const bool basicEnergy = m_design.family == CardFamily::energy && m_design.ruleText.empty();
    if (basicEnergy) {
        drawTypeSymbol(m_design.type, left + width / 2, top + height / 2, 180);
    } else {
        // A xorshift generator stays at zero once it is zero, so the lowest bit is forced on.
        // Seeds 4 and 5 therefore start from the same state.
        std::uint64_t state = m_design.artworkSeed | 1;
        const auto nextUnit = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return static_cast<double>(state % 10000) / 10000.0;
        };
        // The clip keeps circles inside the picture. It has to be lifted before the frame is
        // stroked, since half of that 6-unit line lies outside the rectangle.
        cairo_save(cr());
        cairo_rectangle(cr(), left, top, width, height);
        cairo_clip(cr());
        for (int shape = 0; shape < 9; ++shape) {
            // nextUnit() stays below 1, so radii run from 40 to just under 190.
            const double radius = 40 + nextUnit() * 150;
            cairo_new_path(cr());
            cairo_arc(cr(), left + nextUnit() * width, top + nextUnit() * height, radius, 0, 2 * std::numbers::pi);
            const auto shade = cardRendererTint(color, nextUnit() * 0.8);
            cairo_set_source_rgba(cr(), shade.red * 0.8, shade.green * 0.8, shade.blue * 0.8, 0.55);
            cairo_fill(cr());
        }
        cairo_restore(cr());
    }
    cairo_rectangle(cr(), left, top, width, height);
    setColor({0.55, 0.45, 0.20});
    cairo_set_line_width(cr(), 6);
    cairo_stroke(cr());
    // Other eras that show a set symbol get it from paintIdentityLine(). In the standard layout
    // this one is centred at 995, 760.
    if (m_design.era == RenderedCardFooterEra::classic) {
        drawSetSymbol(left + width - 40, top + height + 22);
    }
}

void CardRendererPainter::drawSetSymbol(double centerX, double centerY)
{
    roundedRectangle(centerX - 16, centerY - 16, 32, 32, 6);
    setColor({0.2, 0.2, 0.22});
    cairo_fill(cr());
    cairo_new_path(cr());
    cairo_move_to(cr(), centerX, centerY - 10);
    cairo_line_to(cr(), centerX + 10, centerY + 8);
    cairo_line_to(cr(), centerX - 10, centerY + 8);
    cairo_close_path(cr());
    setColor({0.95, 0.95, 0.95});
    cairo_fill(cr());
}

} // namespace tessavane
