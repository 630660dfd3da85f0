/*
 * Builds test pictures of cards with a chosen type symbol in the header, or with none, together
 * with the symbol's place and the texts as a recogniser would report them. Two functions list
 * recipes, and renderTypeSymbolHeaderCard carries one out: it draws the card without its own
 * symbol, lays the wanted one over it, warps the result and degrades it. The symbol's rectangle
 * and the text boxes describe the straight card before the warp, so they can differ from the
 * picture by about the size of the warp.
 */
#include "support/type_symbol_headers/type_symbol_header_cards.h"

#include "services/recognition/type_symbols/cairo_pokemon_type_symbol_renderer.h"
#include "services/recognition/type_symbols/type_symbol_scoring.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <stdexcept>

namespace tessavane {
namespace {

// Takes the card from 1125 pixels wide to 750, a factor of two thirds.
constexpr double headerCardsFixtureScale = 750.0 / renderedCardWidth;
// About 6.5 to 8 % of the card's width, as cards print the header symbol.
constexpr std::array<double, 3> headerCardsDiameters{72, 84, 96};
// The HP text ends here (pixels of the card); a larger symbol moves right to keep clear of it.
constexpr double headerCardsHitPointsRight = renderedCardContentRight - 2 * renderedCardHeaderSymbolRadius - 40;

// Turns an empty decoding result into an exception, so the drawing steps can count on having
// pixels.
cv::Mat headerCardsDecode(const std::vector<std::uint8_t>& bytes)
{
    cv::Mat image = testing::decodedBGR(bytes);
    if (image.empty()) {
        throw std::runtime_error("cannot decode a rendered card");
    }
    return image;
}

std::vector<std::uint8_t> headerCardsPNG(const cv::Mat& image)
{
    return testing::pngOf(image);
}

// Premultiplied RGBA laid over the BGR card with its top-left corner at (left, top).
void headerCardsComposite(cv::Mat& card, const TypeSymbolBitmap& symbol, int left, int top)
{
    for (int row = 0; row < symbol.side; ++row) {
        for (int column = 0; column < symbol.side; ++column) {
            const int x = left + column;
            const int y = top + row;
            // Parts of the symbol beyond the card's edge are skipped, so `left` and `top` may be
            // negative or near the far edges.
            if (x < 0 || y < 0 || x >= card.cols || y >= card.rows) {
                continue;
            }
            const auto* source = &symbol.rgba[(static_cast<std::size_t>(row) * symbol.side + column) * 4];
            const double coverage = source[3] / 255.0;
            auto& target = card.at<cv::Vec3b>(y, x);
            // Premultiplied red, green, blue onto blue, green, red.
            for (int channel = 0; channel < 3; ++channel) {
                // The symbol's colour already includes its alpha, so only the card is weighted
                // here. A source of 100 with alpha 128 over a card value of 200 gives 100 + 200 *
                // 127 / 255 = 199.6, stored as 200.
                const double laid = source[2 - channel] + target[channel] * (1 - coverage);
                target[channel] = cv::saturate_cast<uchar>(laid);
            }
        }
    }
}

void headerCardsWarp(cv::Mat& card, double warp, std::uint64_t seed)
{
    if (warp <= 0) {
        return;
    }
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> shift(-warp, warp);
    const auto width = static_cast<float>(card.cols);
    const auto height = static_cast<float>(card.rows);
    // Both corner lists must keep the same order, as the transform pairs them by index.
    const std::array<cv::Point2f, 4> from{cv::Point2f{0, 0}, {width, 0}, {width, height}, {0, height}};
    std::array<cv::Point2f, 4> to{};
    for (std::size_t corner = 0; corner < 4; ++corner) {
        to[corner] = {from[corner].x + static_cast<float>(shift(random) * width),
                      from[corner].y + static_cast<float>(shift(random) * height)};
    }
    const cv::Mat transform = cv::getPerspectiveTransform(from.data(), to.data());
    cv::Mat warped;
    // Where a corner moves inwards, the uncovered strip repeats the card's edge pixels instead of
    // turning black.
    cv::warpPerspective(card, warped, transform, card.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    card = warped;
}

// Runs drawn on one line and close together become one observation, as a text recogniser reads them.
std::vector<OCRObservation> headerCardsObservations(const std::vector<RenderedCardText>& texts)
{
    std::vector<std::vector<RenderedCardText>> lines;
    for (const auto& text : texts) {
        const double centerY = text.box.y + text.box.height / 2;
        // A run is compared only with the run last added to each line, so the drawing order
        // affects the grouping. On the full-size card the limits are about 19 pixels between the
        // centres and 45 pixels between the boxes.
        auto line = std::find_if(lines.begin(), lines.end(), [&](const std::vector<RenderedCardText>& runs) {
            const auto& last = runs.back();
            const double lastCenter = last.box.y + last.box.height / 2;
            // The larger difference is the gap whichever run lies to the left; it is negative when
            // the two overlap, which also counts as close.
            const double gap = std::max(text.box.x - last.box.maxX(), last.box.x - text.box.maxX());
            return std::abs(lastCenter - centerY) < 0.012 && gap < 0.04;
        });
        if (line == lines.end()) {
            lines.push_back({text});
        } else {
            line->push_back(text);
        }
    }
    std::vector<OCRObservation> observations;
    for (auto& runs : lines) {
        // Runs may be drawn out of reading order, and the text below is joined from left to right.
        std::sort(runs.begin(), runs.end(), [](const RenderedCardText& first, const RenderedCardText& second) {
            return first.box.x < second.box.x;
        });
        OCRObservation observation;
        observation.confidence = 0.9;
        // Starts from the opposite extremes of the 0 to 1 range, so the first run sets all four
        // edges.
        double left = 1, top = 1, right = 0, bottom = 0;
        for (const auto& run : runs) {
            observation.text += (observation.text.empty() ? "" : " ") + run.text;
            left = std::min(left, run.box.x);
            top = std::min(top, run.box.y);
            right = std::max(right, run.box.maxX());
            bottom = std::max(bottom, run.box.maxY());
        }
        observation.x = left;
        // The text boxes count from the top, while an observation's `y` is its lower edge counted
        // from the bottom: a box ending at 0.10 gets a `y` of 0.90.
        observation.y = 1 - bottom;
        observation.width = right - left;
        observation.height = bottom - top;
        observations.push_back(std::move(observation));
    }
    return observations;
}

// Blur and quality both follow the variant modulo 3 and noise changes after every three, so there
// are nine settings before they repeat. Variant 4 gives a blur of 1.0, noise of 5 and quality 65.
CardImageDegradation headerCardsCamera(std::size_t variant, std::uint64_t seed)
{
    static constexpr std::array<double, 3> blurs{0.6, 1.0, 1.4};
    static constexpr std::array<double, 3> noises{3, 5, 7};
    static constexpr std::array<int, 3> qualities{85, 75, 65};
    CardImageDegradation degradation;
    degradation.scale = headerCardsFixtureScale;
    degradation.blurSigma = blurs[variant % blurs.size()];
    degradation.noiseSigma = noises[(variant / 3) % noises.size()];
    degradation.noiseSeed = seed;
    degradation.jpegQuality = qualities[(variant + 1) % qualities.size()];
    return degradation;
}

// The card game type whose colour tints a card carrying this symbol.
std::string headerCardsTint(PokemonTypeClassification type)
{
    using enum PokemonTypeClassification;
    switch (type) {
    case fire:
        return "Fire";
    case water:
        return "Water";
    case grass:
        return "Grass";
    case electric:
        return "Lightning";
    case fighting:
        return "Fighting";
    case psychic:
        return "Psychic";
    case dragon:
        return "Dragon";
    case dark:
        return "Darkness";
    case steel:
        return "Metal";
    case fairy:
        return "Fairy";
    // Types without a case above share the colourless tint.
    default:
        return "Colorless";
    }
}

} // namespace

TypeSymbolHeaderCard renderTypeSymbolHeaderCard(const TypeSymbolHeaderCardRecipe& recipe)
{
    auto design = renderedCardDesign(recipe.designSeed, recipe.family);
    // The card's own symbol would show beside or under the one laid on below, and a recipe without
    // a symbol needs an empty header.
    design.headerTypeSymbol = false;
    if (recipe.symbol) {
        // A card prints the symbol of its own type, so the header carries that type's tint.
        design.type = headerCardsTint(*recipe.symbol);
    }
    cv::Mat card = headerCardsDecode(renderCardPNG(design));
    TypeSymbolHeaderCard result;
    result.recipe = recipe;
    if (recipe.symbol) {
        const CairoPokemonTypeSymbolRenderer renderer;
        // The place depends on the side of the bitmap. A side of 72 fits right-aligned at 1061 -
        // 72 = 989, while 84 and 96 would come too close to the HP, which ends at 969, and are
        // held at 985.
        const auto symbol = renderer.image(*recipe.symbol, recipe.symbolDiameter, 1);
        if (!symbol) {
            throw std::runtime_error("cannot draw a type symbol");
        }
        // Right-aligned where the card's own symbol ends, unless that comes closer than 16 pixels to the HP.
        const double left = std::max(renderedCardContentRight - symbol->side, headerCardsHitPointsRight + 16);
        // Centres the bitmap on the header line: a side of 96 starts at 148 - 48 = 100.
        const double top = renderedCardNameCenterY - symbol->side / 2.0;
        headerCardsComposite(card, *symbol, static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
        // The rectangle leaves out the bitmap's margin on all four sides, so it frames the badge
        // itself. Unlike the observations, it is counted from the top of the card.
        const double inset = symbol->side * CairoPokemonTypeSymbolRenderer::badgeInset;
        result.symbolRect = {(left + inset) / renderedCardWidth, (top + inset) / renderedCardHeight,
                             (symbol->side - 2 * inset) / renderedCardWidth,
                             (symbol->side - 2 * inset) / renderedCardHeight};
    }
    headerCardsWarp(card, recipe.warp, recipe.warpSeed);
    // The warped card is passed on as PNG, which is lossless, so the only compression loss comes
    // from the degradation.
    result.image = degraded(headerCardsPNG(card), recipe.degradation);
    // Paints the design again for its texts. This relies on the design being unchanged since the
    // picture was drawn, so that both show the same card.
    result.observations = headerCardsObservations(renderedCardTexts(design));
    return result;
}

// Gives `perType` recipes for each printed type. The seed runs on across the types, so no two
// recipes share a warp or noise seed.
std::vector<TypeSymbolHeaderCardRecipe> typeSymbolHeaderRecipes(int perType)
{
    std::vector<TypeSymbolHeaderCardRecipe> recipes;
    std::uint64_t seed = 1;
    for (const auto type : TypeSymbolScoring::printedTypes()) {
        for (int index = 0; index < perType; ++index, ++seed) {
            TypeSymbolHeaderCardRecipe recipe;
            recipe.family = CardFamily::pokemon;
            // Designs repeat after 29 recipes: seed 30 uses design 1 again.
            recipe.designSeed = seed % 29;
            recipe.symbol = type;
            recipe.symbolDiameter = headerCardsDiameters[static_cast<std::size_t>(index) % headerCardsDiameters.size()];
            // Diameter, warp and blur all step with the index modulo 3, so they change together:
            // index 4 has a diameter of 84, a warp of 0.006 and a blur of 1.0.
            recipe.warp = 0.004 + 0.002 * static_cast<double>(index % 3);
            recipe.warpSeed = seed;
            recipe.degradation = headerCardsCamera(static_cast<std::size_t>(index), seed);
            recipes.push_back(recipe);
        }
    }
    return recipes;
}

// Gives `count` recipes for each of the two families, so twice `count` in all. No symbol is set in
// them, and the same index uses the same seeds in both families.
std::vector<TypeSymbolHeaderCardRecipe> typeSymbolFreeHeaderRecipes(int count)
{
    std::vector<TypeSymbolHeaderCardRecipe> recipes;
    for (const auto family : {CardFamily::pokemon, CardFamily::trainer}) {
        for (int index = 0; index < count; ++index) {
            // Starting at 1000 keeps these seeds apart from those of typeSymbolHeaderRecipes,
            // which count up from 1, as long as that list stays below 1000 recipes.
            const auto seed = static_cast<std::uint64_t>(1000 + index);
            TypeSymbolHeaderCardRecipe recipe;
            recipe.family = family;
            recipe.designSeed = static_cast<std::uint64_t>(index);
            recipe.warp = 0.004 + 0.002 * static_cast<double>(index % 3);
            recipe.warpSeed = seed;
            recipe.degradation = headerCardsCamera(static_cast<std::size_t>(index), seed);
            recipes.push_back(recipe);
        }
    }
    return recipes;
}

} // namespace tessavane
