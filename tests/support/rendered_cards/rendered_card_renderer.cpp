#include "support/rendered_cards/rendered_card_renderer.h"

#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/rendered_card_full_art.h"
#include "support/rendered_cards/rendered_card_marks.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <memory>
#include <numbers>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace tessavane {
namespace {

constexpr double cardRendererWidth = renderedCardWidth;
constexpr double cardRendererHeight = renderedCardHeight;
// The printed area inside the border.
constexpr double cardRendererInset = 36;
constexpr double cardRendererLeft = 64;
constexpr double cardRendererRight = renderedCardContentRight;

struct CardRendererColor {
    double red;
    double green;
    double blue;
};

constexpr CardRendererColor cardRendererInk{0.08, 0.08, 0.09};

struct CardRendererTypeColor {
    std::string_view type;
    CardRendererColor color;
};

constexpr std::array cardRendererTypeColors{
    CardRendererTypeColor{"Grass", {0.36, 0.66, 0.24}},    CardRendererTypeColor{"Fire", {0.88, 0.30, 0.16}},
    CardRendererTypeColor{"Water", {0.20, 0.52, 0.86}},    CardRendererTypeColor{"Lightning", {0.96, 0.80, 0.12}},
    CardRendererTypeColor{"Psychic", {0.62, 0.36, 0.72}},  CardRendererTypeColor{"Fighting", {0.72, 0.42, 0.20}},
    CardRendererTypeColor{"Darkness", {0.20, 0.26, 0.30}}, CardRendererTypeColor{"Metal", {0.58, 0.60, 0.62}},
    CardRendererTypeColor{"Dragon", {0.70, 0.60, 0.20}},   CardRendererTypeColor{"Colorless", {0.80, 0.78, 0.74}},
};

CardRendererColor cardRendererTypeColor(std::string_view type)
{
    for (const auto& entry : cardRendererTypeColors) {
        if (entry.type == type) {
            return entry.color;
        }
    }
    return cardRendererTypeColors.back().color;
}

// Mixed towards white, so black text keeps its contrast on every type.
CardRendererColor cardRendererTint(CardRendererColor color, double whiteShare)
{
    return {color.red + (1 - color.red) * whiteShare, color.green + (1 - color.green) * whiteShare,
            color.blue + (1 - color.blue) * whiteShare};
}

struct CardRendererFont {
    double size;
    bool bold = false;
    CardRendererColor color = cardRendererInk;
};

enum class CardRendererAlign { left, right };

// Where the parts of a face go and how they look, per layout.
struct CardRendererLayout {
    const char* fontFamily;
    double labelCenter;
    double nameCenter;
    double nameSize;
    double artLeft;
    double artTop;
    double artWidth;
    double artHeight;
    double movesTop;
    double statsCenter;
    double illustratorCenter;
    double identityCenter;
    double identityLeft;
    CardRendererColor silverBorder;
    CardRendererColor goldBorder;
    double panelWhiteShare;
};

constexpr CardRendererLayout cardRendererStandardLayout{.fontFamily = "DejaVu Sans",
                                                        .labelCenter = 66,
                                                        .nameCenter = renderedCardNameCenterY,
                                                        .nameSize = 68,
                                                        .artLeft = 90,
                                                        .artTop = 292,
                                                        .artWidth = 945,
                                                        .artHeight = 446,
                                                        .movesTop = 800,
                                                        .statsCenter = 1228,
                                                        .illustratorCenter = 1322,
                                                        .identityCenter = 1510,
                                                        .identityLeft = 64,
                                                        .silverBorder = {0.76, 0.77, 0.79},
                                                        .goldBorder = {0.96, 0.80, 0.22},
                                                        .panelWhiteShare = 0.72};
constexpr CardRendererLayout cardRendererAlternateLayout{.fontFamily = "DejaVu Serif",
                                                         .labelCenter = 58,
                                                         .nameCenter = 134,
                                                         .nameSize = 62,
                                                         .artLeft = 90,
                                                         .artTop = 276,
                                                         .artWidth = 945,
                                                         .artHeight = 470,
                                                         .movesTop = 806,
                                                         .statsCenter = 1250,
                                                         .illustratorCenter = 1348,
                                                         .identityCenter = 1498,
                                                         .identityLeft = 78,
                                                         .silverBorder = {0.70, 0.74, 0.80},
                                                         .goldBorder = {0.92, 0.70, 0.30},
                                                         .panelWhiteShare = 0.6};
constexpr CardRendererLayout cardRendererCondensedLayout{.fontFamily = "DejaVu Sans Condensed",
                                                         .labelCenter = 72,
                                                         .nameCenter = 156,
                                                         .nameSize = 72,
                                                         .artLeft = 78,
                                                         .artTop = 304,
                                                         .artWidth = 969,
                                                         .artHeight = 430,
                                                         .movesTop = 792,
                                                         .statsCenter = 1238,
                                                         .illustratorCenter = 1334,
                                                         .identityCenter = 1490,
                                                         .identityLeft = 70,
                                                         .silverBorder = {0.80, 0.79, 0.74},
                                                         .goldBorder = {0.86, 0.74, 0.40},
                                                         .panelWhiteShare = 0.66};

const CardRendererLayout& cardRendererLayout(RenderedCardLayout layout)
{
    switch (layout) {
    case RenderedCardLayout::alternate:
        return cardRendererAlternateLayout;
    case RenderedCardLayout::condensed:
        return cardRendererCondensedLayout;
    case RenderedCardLayout::standard:
        break;
    }
    return cardRendererStandardLayout;
}

using CardRendererSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using CardRendererContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Draws one card and keeps the box of every text it draws.
class CardRendererPainter {
public:
    explicit CardRendererPainter(const RenderedCardDesign& design)
        : m_design(design)
        , m_layout(cardRendererLayout(design.layout))
        , m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, renderedCardWidth, renderedCardHeight),
                    &cairo_surface_destroy)
        , m_context(cairo_create(m_surface.get()), &cairo_destroy)
    {
        if (cairo_status(m_context.get()) != CAIRO_STATUS_SUCCESS) {
            throw std::runtime_error("cannot create a card drawing surface");
        }
        useStableGlyphs();
    }

    void paint()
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
        cairo_surface_flush(m_surface.get());
    }

    const std::vector<RenderedCardText>& texts() const { return m_texts; }

    cv::Mat bgrImage() const
    {
        const cv::Mat bgra(renderedCardHeight, renderedCardWidth, CV_8UC4,
                           cairo_image_surface_get_data(m_surface.get()),
                           static_cast<std::size_t>(cairo_image_surface_get_stride(m_surface.get())));
        cv::Mat bgr;
        cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
        return bgr;
    }

private:
    cairo_t* cr() const { return m_context.get(); }

    // Unhinted outlines and grey antialiasing: the pixels depend only on the font, not on the desktop's settings.
    void useStableGlyphs()
    {
        std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options(
            cairo_font_options_create(), &cairo_font_options_destroy);
        cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr(), options.get());
    }

    void setColor(CardRendererColor color) { cairo_set_source_rgb(cr(), color.red, color.green, color.blue); }

    // On a full-art face dark text is printed white over a dark rim, so it stands out from any part of the artwork.
    void showText(const std::string& text, double left, double baseline, const CardRendererFont& font)
    {
        cairo_move_to(cr(), left, baseline);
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

    void paintFullArtFace()
    {
        const auto border = m_layout.silverBorder;
        const auto type = cardRendererTypeColor(m_design.type);
        RenderedCardFullArt::paintFace(cr(), renderedCardWidth, renderedCardHeight, cardRendererInset / 2,
                                       {border.red, border.green, border.blue}, {type.red, type.green, type.blue},
                                       m_design.artworkSeed);
        RenderedCardFullArt::paintPanel(cr(), cardRendererLeft - 20, m_layout.movesTop - 50,
                                        cardRendererRight - cardRendererLeft + 40,
                                        m_layout.statsCenter - m_layout.movesTop + 80);
    }

    void selectFont(const CardRendererFont& font)
    {
        cairo_select_font_face(cr(), m_layout.fontFamily, CAIRO_FONT_SLANT_NORMAL,
                               font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr(), font.size);
    }

    double advance(std::string_view text, const CardRendererFont& font)
    {
        selectFont(font);
        cairo_text_extents_t extents;
        cairo_text_extents(cr(), std::string(text).c_str(), &extents);
        return extents.x_advance;
    }

    // The largest size up to the font's own that fits the width.
    CardRendererFont fitted(std::string_view text, CardRendererFont font, double maxWidth)
    {
        while (font.size > 12 && advance(text, font) > maxWidth) {
            font.size -= 2;
        }
        return font;
    }

    // Draws text with the middle of its capitals at centerY; x is its left or right edge. Returns its right edge
    // when left-aligned, its left edge when right-aligned.
    double drawText(std::string_view text, double x, double centerY, const CardRendererFont& font,
                    CardRendererAlign align = CardRendererAlign::left)
    {
        selectFont(font);
        const std::string owned(text);
        cairo_text_extents_t capital;
        cairo_text_extents(cr(), "H", &capital);
        cairo_text_extents_t extents;
        cairo_text_extents(cr(), owned.c_str(), &extents);
        const double left = align == CardRendererAlign::left ? x : x - extents.x_advance;
        const double baseline = centerY - capital.y_bearing / 2;
        showText(owned, left, baseline, font);
        m_texts.push_back(
            {owned,
             {(left + extents.x_bearing) / cardRendererWidth, (baseline + extents.y_bearing) / cardRendererHeight,
              extents.width / cardRendererWidth, extents.height / cardRendererHeight}});
        return align == CardRendererAlign::left ? left + extents.x_advance : left;
    }

    // Greedy word wrap; at most maxLines lines, the last one cut at a word.
    std::vector<std::string> wrapped(std::string_view text, const CardRendererFont& font, double maxWidth,
                                     std::size_t maxLines)
    {
        std::vector<std::string> lines;
        std::string line;
        std::size_t start = 0;
        while (start < text.size() && lines.size() < maxLines) {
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

    // Draws wrapped lines from the first line's centre down; returns the centre of the line after the last.
    double drawParagraph(std::string_view text, double centerY, const CardRendererFont& font, std::size_t maxLines)
    {
        const double lineHeight = font.size * 1.3;
        for (const auto& line : wrapped(text, font, cardRendererRight - cardRendererLeft, maxLines)) {
            drawText(line, cardRendererLeft, centerY, font);
            centerY += lineHeight;
        }
        return centerY;
    }

    void fillCircle(double centerX, double centerY, double radius, CardRendererColor color)
    {
        cairo_new_path(cr());
        cairo_arc(cr(), centerX, centerY, radius, 0, 2 * std::numbers::pi);
        setColor(color);
        cairo_fill_preserve(cr());
        setColor({0.15, 0.15, 0.15});
        cairo_set_line_width(cr(), std::max(1.5, radius / 10));
        cairo_stroke(cr());
    }

    // A type's symbol: a disc with a lighter diamond, no lettering; its shape keeps it from reading as a letter O.
    void drawTypeSymbol(std::string_view type, double centerX, double centerY, double radius)
    {
        const auto color = cardRendererTypeColor(type);
        fillCircle(centerX, centerY, radius, color);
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

    void roundedRectangle(double x, double y, double width, double height, double radius)
    {
        cairo_new_sub_path(cr());
        cairo_arc(cr(), x + width - radius, y + radius, radius, -std::numbers::pi / 2, 0);
        cairo_arc(cr(), x + width - radius, y + height - radius, radius, 0, std::numbers::pi / 2);
        cairo_arc(cr(), x + radius, y + height - radius, radius, std::numbers::pi / 2, std::numbers::pi);
        cairo_arc(cr(), x + radius, y + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
        cairo_close_path(cr());
    }

    void paintFrame()
    {
        const bool silverBorder = m_design.era == RenderedCardFooterEra::scarletViolet;
        setColor(silverBorder ? m_layout.silverBorder : m_layout.goldBorder);
        cairo_paint(cr());
        const auto tint = cardRendererTint(cardRendererTypeColor(m_design.type), m_layout.panelWhiteShare);
        const double panel = cardRendererInset;
        std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> gradient(
            cairo_pattern_create_linear(0, panel, 0, cardRendererHeight - panel), &cairo_pattern_destroy);
        cairo_pattern_add_color_stop_rgb(gradient.get(), 0, tint.red, tint.green, tint.blue);
        const auto lighter = cardRendererTint(tint, 0.5);
        cairo_pattern_add_color_stop_rgb(gradient.get(), 1, lighter.red, lighter.green, lighter.blue);
        roundedRectangle(panel, panel, cardRendererWidth - 2 * panel, cardRendererHeight - 2 * panel, 28);
        cairo_set_source(cr(), gradient.get());
        cairo_fill(cr());
    }

    // Seeded shapes in the type's colours; a basic energy shows its symbol large instead.
    void paintArtwork()
    {
        // Below the header band, so a pass over the header sees no frame.
        const double left = m_layout.artLeft, top = m_layout.artTop, width = m_layout.artWidth,
                     height = m_layout.artHeight;
        const auto color = cardRendererTypeColor(m_design.type);
        cairo_rectangle(cr(), left, top, width, height);
        setColor(cardRendererTint(color, 0.35));
        cairo_fill(cr());
        const bool basicEnergy = m_design.family == CardFamily::energy && m_design.ruleText.empty();
        if (basicEnergy) {
            drawTypeSymbol(m_design.type, left + width / 2, top + height / 2, 180);
        } else {
            std::uint64_t state = m_design.artworkSeed | 1;
            const auto nextUnit = [&state] {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                return static_cast<double>(state % 10000) / 10000.0;
            };
            cairo_save(cr());
            cairo_rectangle(cr(), left, top, width, height);
            cairo_clip(cr());
            for (int shape = 0; shape < 9; ++shape) {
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
        if (m_design.era == RenderedCardFooterEra::classic) {
            drawSetSymbol(left + width - 40, top + height + 22);
        }
    }

    void drawSetSymbol(double centerX, double centerY)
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

    void paintHeader()
    {
        const double labelCenter = m_layout.labelCenter;
        const double nameCenter = m_layout.nameCenter;
        const CardRendererFont label{34, true};
        switch (m_design.family) {
        case CardFamily::pokemon:
            drawText(m_design.stage.value_or("Basic"), cardRendererLeft, labelCenter, label);
            break;
        case CardFamily::trainer:
            drawText("TRAINER", cardRendererLeft, labelCenter, label);
            if (m_design.modernFace) {
                drawClassPill(m_design.classLine, labelCenter, {30, true});
            } else {
                drawText(m_design.classLine, cardRendererRight, labelCenter, label, CardRendererAlign::right);
            }
            break;
        default:
            drawText("ENERGY", cardRendererLeft, labelCenter, label);
            drawText(m_design.classLine, cardRendererRight, labelCenter, label, CardRendererAlign::right);
            break;
        }
        const bool withHP = m_design.family == CardFamily::pokemon && m_design.hp;
        const double nameWidth = withHP ? 620 : cardRendererRight - cardRendererLeft;
        if (m_design.modernFace) {
            paintNameBar(nameCenter, nameWidth);
        } else {
            drawText(m_design.name, cardRendererLeft, nameCenter,
                     fitted(m_design.name, {m_layout.nameSize, true}, nameWidth));
        }
        if (withHP) {
            paintHitPoints(nameCenter);
        }
    }

    // A metallic bar behind the name; a catalog suffix at the name's end drawn as a logo; a name too long for the
    // bar squeezed across rather than set smaller.
    void paintNameBar(double centerY, double width)
    {
        const double barHeight = m_layout.nameSize * 1.25;
        RenderedCardMarks::fillMetalBar(cr(), cardRendererLeft - 14, centerY - barHeight / 2, width + 28, barHeight);
        const auto logo = RenderedCardMarks::suffixLogoOf(m_design.name);
        const std::string stem =
            logo ? m_design.name.substr(0, m_design.name.size() - logo->size() - 1) : m_design.name;
        const CardRendererFont font{m_layout.nameSize, true};
        const double logoSize = font.size * 1.15;
        const double logoWidth =
            logo ? RenderedCardMarks::suffixLogoAdvance(cr(), m_layout.fontFamily, *logo, logoSize) + 18 : 0;
        const double squeeze = std::clamp((width - logoWidth) / std::max(advance(stem, font), 1.0), 0.62, 1.0);
        const double stemRight = drawSqueezedText(stem, cardRendererLeft, centerY, font, squeeze);
        if (logo) {
            const auto box = RenderedCardMarks::drawSuffixLogo(
                cr(), m_layout.fontFamily, *logo, stemRight + (m_design.suffixLogoGlued ? 2 : 14), centerY, logoSize);
            m_texts.push_back({*logo,
                               {box.x / cardRendererWidth, box.y / cardRendererHeight, box.width / cardRendererWidth,
                                box.height / cardRendererHeight}});
        }
    }

    double drawSqueezedText(std::string_view text, double left, double centerY, const CardRendererFont& font,
                            double squeeze)
    {
        if (squeeze >= 1.0) {
            return drawText(text, left, centerY, font);
        }
        cairo_save(cr());
        cairo_translate(cr(), left, 0);
        cairo_scale(cr(), squeeze, 1);
        selectFont(font);
        const std::string owned(text);
        cairo_text_extents_t capital;
        cairo_text_extents(cr(), "H", &capital);
        cairo_text_extents_t extents;
        cairo_text_extents(cr(), owned.c_str(), &extents);
        const double baseline = centerY - capital.y_bearing / 2;
        showText(owned, 0, baseline, font);
        cairo_restore(cr());
        m_texts.push_back({owned,
                           {(left + extents.x_bearing * squeeze) / cardRendererWidth,
                            (baseline + extents.y_bearing) / cardRendererHeight,
                            extents.width * squeeze / cardRendererWidth, extents.height / cardRendererHeight}});
        return left + extents.x_advance * squeeze;
    }

    // A trainer's or energy's class in a dark pill at the top right.
    void drawClassPill(std::string_view text, double centerY, const CardRendererFont& font)
    {
        const double width = advance(text, font) + 44;
        const double height = font.size * 1.5;
        roundedRectangle(cardRendererRight - width, centerY - height / 2, width, height, height / 2);
        setColor({0.18, 0.22, 0.30});
        cairo_fill(cr());
        drawText(text, cardRendererRight - 22, centerY, {font.size, true, {0.97, 0.97, 0.97}},
                 CardRendererAlign::right);
    }

    // Recent frames print "HP" before the number; the oldest print it after.
    void paintHitPoints(double centerY)
    {
        constexpr double symbolRadius = renderedCardHeaderSymbolRadius;
        const double symbolCenter = cardRendererRight - symbolRadius;
        if (m_design.headerTypeSymbol) {
            drawTypeSymbol(m_design.type, symbolCenter, centerY, symbolRadius);
        }
        // Apart from the symbol, so the number does not run into it.
        const double right = symbolCenter - symbolRadius - 40;
        const CardRendererFont label{40, true};
        const CardRendererFont number{64, true};
        const std::string value = std::to_string(*m_design.hp);
        if (m_design.era == RenderedCardFooterEra::classic) {
            const double labelLeft = drawText("HP", right, centerY, label, CardRendererAlign::right);
            drawText(value, labelLeft - 18, centerY, number, CardRendererAlign::right);
        } else {
            const double numberLeft = drawText(value, right, centerY, number, CardRendererAlign::right);
            drawText("HP", numberLeft - 12, centerY, label, CardRendererAlign::right);
        }
    }

    void paintBody()
    {
        if (m_design.family == CardFamily::pokemon) {
            paintMoves();
        } else if (!m_design.ruleText.empty()) {
            paintRules();
        }
    }

    void paintMoves()
    {
        constexpr double movesBottom = 1150;
        const CardRendererFont effect{28};
        double cursor = m_layout.movesTop;
        if (m_design.ability) {
            const double labelRight = drawText("Ability", cardRendererLeft, cursor, {34, true, {0.72, 0.08, 0.08}});
            drawText(m_design.ability->name, labelRight + 18, cursor, {44, true});
            cursor = drawParagraph(m_design.ability->effect, cursor + 56, effect, 2) + 24;
        }
        for (const auto& attack : m_design.attacks) {
            if (cursor > movesBottom - 40) {
                break;
            }
            double x = cardRendererLeft;
            for (int symbol = 0; symbol < attack.cost; ++symbol) {
                drawTypeSymbol(m_design.type, x + 18, cursor, 18);
                x += 42;
            }
            const double damageLeft = attack.damage.empty() ? cardRendererRight
                                                            : drawText(attack.damage, cardRendererRight, cursor,
                                                                       {54, true}, CardRendererAlign::right);
            drawText(attack.name, x + 14, cursor, fitted(attack.name, {46, true}, damageLeft - x - 40));
            cursor += 56;
            if (!attack.effect.empty() && cursor + 36 < movesBottom) {
                const std::size_t lines = cursor + 72 < movesBottom ? 2 : 1;
                cursor = drawParagraph(attack.effect, cursor, effect, lines);
            }
            cursor += 34;
        }
    }

    std::string_view ruleReminder() const
    {
        if (m_design.classLine == "Supporter") {
            return "You may play only 1 Supporter card during your turn.";
        }
        if (m_design.classLine == "Item") {
            return "You may play any number of Item cards during your turn.";
        }
        if (m_design.classLine == "Stadium") {
            return "This card stays in play when you play it. Discard it if another Stadium comes into play.";
        }
        if (m_design.classLine == "Pokémon Tool") {
            return "Attach a Pokémon Tool to 1 of your Pokémon that has none attached.";
        }
        return {};
    }

    void paintRules()
    {
        double cursor = drawParagraph(m_design.ruleText, 810, {36}, 5);
        if (const auto reminder = ruleReminder(); !reminder.empty()) {
            drawParagraph(reminder, std::max(cursor + 20, 1060.0), {26}, 2);
        }
    }

    void paintFooterStats()
    {
        const double centerY = m_layout.statsCenter;
        const CardRendererFont label{26};
        const CardRendererFont value{28, true};
        const bool classic = m_design.era == RenderedCardFooterEra::classic;
        double x = drawText("weakness", cardRendererLeft + 16, centerY, label);
        if (m_design.weakness) {
            drawTypeSymbol(*m_design.weakness, x + 26, centerY, 15);
            drawText("×2", x + 48, centerY, value);
        }
        x = drawText("resistance", 410, centerY, label);
        if (m_design.resistance) {
            drawTypeSymbol(*m_design.resistance, x + 26, centerY, 15);
            drawText("-30", x + 48, centerY, value);
        }
        x = drawText(classic ? "retreat cost" : "retreat", 760, centerY, label);
        for (int symbol = 0; symbol < m_design.retreat; ++symbol) {
            drawTypeSymbol("Colorless", x + 26 + symbol * 34, centerY, 15);
        }
    }

    // A letter in a small box, as printed beside the identity line.
    double drawRegulationMark(double left, double centerY)
    {
        if (!m_design.regulationMark) {
            return left;
        }
        const CardRendererFont letter{26, true};
        if (m_design.regulationMarkWithoutBox) {
            const double right = drawText(*m_design.regulationMark, left, centerY, letter);
            return right + (m_design.regulationMarkGlued ? 2 : 14);
        }
        // Room around the letter, so the box's sides are not read as strokes of it; a tight box has as little as
        // printings leave.
        const double width = m_design.tightRegulationMark ? 28 : 40;
        const double height = m_design.tightRegulationMark ? 34 : 44;
        cairo_rectangle(cr(), left, centerY - height / 2, width, height);
        setColor({0.98, 0.98, 0.98});
        cairo_fill_preserve(cr());
        setColor(cardRendererInk);
        cairo_set_line_width(cr(), 2);
        cairo_stroke(cr());
        const double letterWidth = advance(*m_design.regulationMark, letter);
        drawText(*m_design.regulationMark, left + (width - letterWidth) / 2, centerY, letter);
        return left + width + (m_design.tightRegulationMark || m_design.regulationMarkGlued ? 2 : 12);
    }

    void drawRaritySymbol(double centerX, double centerY)
    {
        cairo_new_path(cr());
        cairo_arc(cr(), centerX, centerY, 8, 0, 2 * std::numbers::pi);
        setColor(cardRendererInk);
        cairo_fill(cr());
    }

    void paintCollectorBand()
    {
        const double illustratorCenter = m_layout.illustratorCenter;
        // Near the bottom edge, where printed cards put the identity line and the footer crops look for it.
        // Today's faces keep room under the identity line for the copyright line.
        const double identityCenter =
            m_layout.identityCenter - (m_design.modernFace ? 14 : 0) - m_design.identityRaise * cardRendererHeight;
        const double copyrightCenter = identityCenter;
        const double identityLeft = m_layout.identityLeft;
        const CardRendererFont identity{28, true};
        drawText("Illus. " + m_design.illustrator, cardRendererLeft, illustratorCenter, {24});
        if (m_design.promoStamp) {
            paintPromoLine(identityLeft, identityCenter, identity);
        } else {
            paintIdentityLine(identityLeft, identityCenter, identity, illustratorCenter);
        }
        paintCopyright(identityLeft, identityCenter, copyrightCenter);
    }

    void paintIdentityLine(double identityLeft, double identityCenter, const CardRendererFont& identity,
                           double illustratorCenter)
    {
        // A symbol closer to the line makes the recogniser doubt the whole line.
        constexpr double rarityOffset = 120;
        const std::string line = renderedCardFooterLine(m_design);
        switch (m_design.era) {
        case RenderedCardFooterEra::scarletViolet: {
            const double lineLeft = drawRegulationMark(identityLeft, identityCenter) + 4;
            const double lineRight = drawText(line, lineLeft, identityCenter, identity);
            drawRaritySymbol(lineRight + rarityOffset, identityCenter);
            break;
        }
        case RenderedCardFooterEra::swordShield:
        case RenderedCardFooterEra::trainerGallery: {
            // The set symbol closes the line: printed before the number, it made readings take "TG" for "1G".
            const double lineRight = drawText(line, identityLeft, identityCenter, identity);
            drawRaritySymbol(lineRight + rarityOffset, identityCenter);
            const double markRight = drawRegulationMark(lineRight + rarityOffset + 22, identityCenter);
            drawSetSymbol(markRight + 24, identityCenter);
            break;
        }
        case RenderedCardFooterEra::classic: {
            // A later printing with its set code puts the line at the bottom left, as the other eras do.
            if (m_design.setCode) {
                const double lineRight = drawText(line, identityLeft, identityCenter, identity);
                drawRaritySymbol(lineRight + rarityOffset, identityCenter);
                break;
            }
            // About a digit's width apart, as printed; closer, the symbol reads as one more digit of the total.
            drawRaritySymbol(cardRendererRight - 8, illustratorCenter);
            drawText(line, cardRendererRight - 40, illustratorCenter, identity, CardRendererAlign::right);
            break;
        }
        }
    }

    void paintCopyright(double identityLeft, double identityCenter, double copyrightCenter)
    {
        const std::string copyright =
            "©" + std::to_string(m_design.copyrightYear) + " Pokémon / Nintendo / Creatures / GAME FREAK";
        if (m_design.modernFace) {
            // Under the identity line at the left, as today's cards print it: the lowest line of the card.
            drawText(copyright, identityLeft, identityCenter + 28, {17});
            return;
        }
        // Small, as printed: it starts right of the footer crops that read the identity line.
        drawText(copyright, cardRendererRight, copyrightCenter, {16}, CardRendererAlign::right);
    }

    // A Black Star promo's line: the regulation mark and a star before the number, the number alone, the stamp.
    void paintPromoLine(double identityLeft, double identityCenter, const CardRendererFont& identity)
    {
        if (m_design.promoNumberAtRight) {
            drawText(renderedCardFooterLine(m_design), cardRendererRight - 40, m_layout.illustratorCenter, identity,
                     CardRendererAlign::right);
            drawPromoStamp(m_layout.artLeft + m_layout.artWidth - 60, m_layout.artTop + m_layout.artHeight - 54);
            return;
        }
        double left = identityLeft;
        if (m_design.regulationMark && !m_design.promoStarWithoutMark) {
            left = drawRegulationMark(left, identityCenter) + 4;
        }
        if (m_design.regulationMark || m_design.promoStarWithoutMark) {
            drawStar(left + 14, identityCenter, 14, cardRendererInk);
            left += 40;
        }
        drawText(renderedCardFooterLine(m_design), left, identityCenter, identity);
        // Where the Black Star promos print it: in the artwork's lower right corner.
        drawPromoStamp(m_layout.artLeft + m_layout.artWidth - 60, m_layout.artTop + m_layout.artHeight - 54);
    }

    void drawStar(double centerX, double centerY, double radius, CardRendererColor color)
    {
        RenderedCardMarks::fillStar(cr(), centerX, centerY, radius, color.red, color.green, color.blue);
    }

    // A black star with "PROMO" across it.
    void drawPromoStamp(double centerX, double centerY)
    {
        drawStar(centerX, centerY, 40, {0.05, 0.05, 0.06});
        const CardRendererFont stamp{12, true, {0.98, 0.98, 0.98}};
        const double width = advance("PROMO", stamp);
        drawText("PROMO", centerX - width / 2, centerY + 2, stamp);
    }

    const RenderedCardDesign& m_design;
    const CardRendererLayout& m_layout;
    CardRendererSurface m_surface;
    CardRendererContext m_context;
    std::vector<RenderedCardText> m_texts;
};

} // namespace

Bytes renderCardPNG(const RenderedCardDesign& design)
{
    CardRendererPainter painter(design);
    painter.paint();
    return testing::pngOf(painter.bgrImage());
}

Bytes renderCardJPEG(const RenderedCardDesign& design, int quality)
{
    CardRendererPainter painter(design);
    painter.paint();
    return testing::jpegOf(painter.bgrImage(), quality);
}

std::vector<RenderedCardText> renderedCardTexts(const RenderedCardDesign& design)
{
    CardRendererPainter painter(design);
    painter.paint();
    return painter.texts();
}

} // namespace tessavane
