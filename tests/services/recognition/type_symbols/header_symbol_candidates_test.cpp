#include "services/recognition/type_symbols/header_symbol_candidates.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace tessavane {
namespace {

constexpr int candidatesTestWidth = 750;
constexpr int candidatesTestHeight = 1050;

struct CandidatesTestRGB {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// One mark painted on a card header: a disc, a ring like the digit 0, or a dot.
struct CandidatesTestMark {
    double centerX;
    double centerY;
    double diameter; // a share of the card's width
    CandidatesTestRGB color;
    bool ring = false;
};

// A header tinted pale red inside a yellow card border (0.045 of the width at the sides, 24 pixels at the top),
// carrying the given marks.
ImageBitmap candidatesTestHeader(const std::vector<CandidatesTestMark>& marks)
{
    constexpr int border = 24;
    constexpr int sideBorder = 34;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(candidatesTestWidth) * candidatesTestHeight * 4);
    for (int row = 0; row < candidatesTestHeight; ++row) {
        for (int column = 0; column < candidatesTestWidth; ++column) {
            const bool onBorder = row < border || column < sideBorder || column >= candidatesTestWidth - sideBorder;
            CandidatesTestRGB color = onBorder ? CandidatesTestRGB{245, 204, 56} : CandidatesTestRGB{247, 204, 194};
            for (const auto& mark : marks) {
                const double radius = mark.diameter * candidatesTestWidth / 2;
                const double distance = std::hypot(column + 0.5 - mark.centerX * candidatesTestWidth,
                                                   row + 0.5 - mark.centerY * candidatesTestHeight);
                if (distance <= radius && (!mark.ring || distance >= 0.6 * radius)) {
                    color = mark.color;
                }
            }
            pixels.insert(pixels.end(), {color.red, color.green, color.blue, 255});
        }
    }
    return ImageBitmap(candidatesTestWidth, candidatesTestHeight, BitmapAlpha::opaque, std::move(pixels));
}

// A search rectangle reaching over the card's right border and into an HP ending at x 0.86.
HeaderTypeSymbolRegion candidatesTestRegion()
{
    HeaderTypeSymbolRegion region;
    region.cardFamily = CardFamily::pokemon;
    region.layoutProfile = HeaderTypeSymbolLayoutProfile::pokemonStandardHP;
    region.searchRect = {0.80, 0.03, 0.17, 0.11};
    region.expectedScaleRangeMin = 0.045;
    region.expectedScaleRangeMax = 0.18;
    region.hpBounds = NormalizedRect{0.70, 0.075, 0.16, 0.04};
    region.layoutConfidence = 0.92;
    return region;
}

TEST(HeaderSymbolCandidatesTest, ASymbolOnATintedHeaderBesideTheCardBorderIsItsOwnMark)
{
    const auto image = candidatesTestHeader({{0.905, 0.094, 0.064, {237, 56, 41}}});
    const auto candidates = HeaderSymbolCandidates::find(image, candidatesTestRegion());
    ASSERT_FALSE(candidates.empty());
    const auto& first = candidates.front().normalized;
    EXPECT_NEAR(first.x, 0.905 - 0.032, 0.006);
    EXPECT_NEAR(first.width, 0.064, 0.008);
    EXPECT_NEAR(first.y + first.height / 2, 0.094, 0.006);
    EXPECT_GE(candidates.front().saturation, 0.5);
}

TEST(HeaderSymbolCandidatesTest, TheRoundDigitsOfTheHPAreNoMark)
{
    const CandidatesTestMark zero{0.835, 0.094, 0.04, {20, 20, 23}, true};
    EXPECT_TRUE(HeaderSymbolCandidates::find(candidatesTestHeader({zero}), candidatesTestRegion()).empty());

    const auto beside = HeaderSymbolCandidates::find(
        candidatesTestHeader({zero, {0.905, 0.094, 0.064, {56, 133, 237}}}), candidatesTestRegion());
    ASSERT_FALSE(beside.empty());
    for (const auto& candidate : beside) {
        EXPECT_GE(candidate.normalized.x, 0.86);
    }
}

TEST(HeaderSymbolCandidatesTest, SpecksScatteredOverTheWholeHeaderAreNoBrokenSymbol)
{
    // Grey specks every 12 pixels, each too small to be a mark of its own.
    std::vector<CandidatesTestMark> specks;
    for (double x = 0.80; x < 0.97; x += 12.0 / candidatesTestWidth) {
        for (double y = 0.03; y < 0.14; y += 12.0 / candidatesTestHeight) {
            specks.push_back({x, y, 3.0 / candidatesTestWidth, {90, 90, 90}});
        }
    }
    auto region = candidatesTestRegion();
    region.hpBounds.reset();
    EXPECT_TRUE(HeaderSymbolCandidates::find(candidatesTestHeader(specks), region).empty());
}

} // namespace
} // namespace tessavane
