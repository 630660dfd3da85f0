/*
 * Turns the text boxes read on a card into the rectangle in which the type symbol is looked for.
 * make works in a fixed order: it filters the observations down to the header, derives the title
 * row and the HP box from that filtered list, picks a placement from the card family and those two
 * boxes, and cuts it to the header band. Observations measure y upwards from the bottom while
 * results measure it down from the top, so boxes are flipped before they are joined.
 */
#include "services/recognition/type_symbols/header_symbol_search_region.h"

#include "foundation/text/text_folding.h"
#include "models/catalog/hp_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tessavane {
namespace {

// The observation's box turned to the top-left origin.
NormalizedRect searchRegionBox(const OCRObservation& observation)
{
    // The top edge lies y + height above the bottom: a box at y 0.90 with height 0.06 starts 0.04
    // below the top.
    return {observation.x, 1 - observation.y - observation.height, observation.width, observation.height};
}

NormalizedRect searchRegionRect(const NormalizedRect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

NormalizedRect searchRegionUnion(const NormalizedRect& a, const NormalizedRect& b)
{
    const double minX = std::min(a.x, b.x);
    const double minY = std::min(a.y, b.y);
    return {minX, minY, std::max(a.maxX(), b.maxX()) - minX, std::max(a.maxY(), b.maxY()) - minY};
}

// A whole decimal number with an optional sign, from 30 to 400: the value printed beside an HP label.
bool searchRegionReadsAsHPValue(const std::string& text)
{
    // from_chars accepts a minus but no plus, so either sign is removed here and a minus is
    // applied again below.
    std::string_view digits(text);
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    // A digit run too long for a long reports an out-of-range error and is refused instead of
    // wrapping.
    long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return false;
    }
    // text has a first character here because digits was not empty. "-60" becomes -60 and fails
    // the range check, while "+60" passes.
    if (text.front() == '-') {
        value = -value;
    }
    return value >= 30 && value <= 400;
}

// Starts at the title's right edge, but no further left than 0.62. A title ending at 0.50 gives x
// 0.62 and width 0.36; one ending at 0.80 gives x 0.80 and width 0.18. A title ending at 0.90 gets
// the minimum width 0.12 and so reaches 1.02, which make cuts back to the band.
NormalizedRect searchRegionPokemonWithoutHP(const NormalizedRect& title)
{
    const double x = std::max(title.maxX(), 0.62);
    const double y = std::max(title.y - 0.02, 0.008);
    const double width = title.maxX() <= 0.62 ? 0.36 : std::max(0.98 - title.maxX(), 0.12);
    const double height = std::min(title.height + 0.04, 0.16);
    return {x, y, width, height};
}

// Starts at the title's horizontal centre, held between 0.42 and 0.72, and runs to 0.97. A title
// from 0.10 to 0.60 has its centre at 0.35, so the box starts at 0.42 and is 0.55 wide.
NormalizedRect searchRegionEnergy(const NormalizedRect& title)
{
    const double x = std::clamp(title.x + title.width / 2, 0.42, 0.72);
    const double y = std::max(title.y - 0.018, 0.008);
    const double width = std::max(0.97 - x, 0.18);
    const double height = std::clamp(title.height + 0.04, 0.08, 0.16);
    return {x, y, width, height};
}

struct SearchRegionPlacement {
    NormalizedRect rect;
    HeaderTypeSymbolLayoutProfile profile;
    double layoutConfidence;
};

SearchRegionPlacement searchRegionPlacement(CardFamily family, const NormalizedRect& title,
                                            const std::optional<NormalizedRect>& hp)
{
    using enum HeaderTypeSymbolLayoutProfile;
    // An HP box also places cards of unknown family, which then get the Pokémon profile. For
    // trainer and energy cards an HP text is ignored here.
    const bool placedByHP = hp && (family == CardFamily::pokemon || family == CardFamily::unknown);
    if (placedByHP) {
        return {HeaderSymbolSearchRegion::pokemonSearchRect(title, *hp), pokemonStandardHP, 0.92};
    }
    switch (family) {
    case CardFamily::pokemon:
        return {searchRegionPokemonWithoutHP(title), pokemonStandardHP, 0.78};
    case CardFamily::energy:
        return {searchRegionEnergy(title), energyHeader, 0.86};
    case CardFamily::trainer:
    case CardFamily::unknown:
        break;
    }
    return {HeaderSymbolSearchRegion::cautiousSearchRect, unknownCautious, 0.42};
}

} // namespace

// The HP box is reported in the result even when the family kept it from influencing the
// placement.
HeaderTypeSymbolRegion HeaderSymbolSearchRegion::make(CardFamily family,
                                                      const std::vector<OCRObservation>& observations,
                                                      const CardOCRRegionLayout& layout)
{
    const auto header = headerObservations(observations, layout);
    const auto title = titleRowBounds(header, layout);
    const auto hp = hpBounds(header);
    const auto placement = searchRegionPlacement(family, title, hp);
    return {.cardFamily = family,
            .layoutProfile = placement.profile,
            .searchRect = placement.rect.intersection(headerBand).value_or(fallbackSearchRect),
            .expectedScaleRangeMin = expectedScaleMin,
            .expectedScaleRangeMax = expectedScaleMax,
            .titleRowBounds = title,
            .hpBounds = hp,
            .layoutConfidence = placement.layoutConfidence};
}

std::vector<OCRObservation>
HeaderSymbolSearchRegion::headerObservations(const std::vector<OCRObservation>& observations,
                                             const CardOCRRegionLayout& layout)
{
    std::vector<OCRObservation> kept;
    for (const auto& observation : observations) {
        const double cx = observation.centerX();
        const double cy = observation.topDownCenterY();
        const auto inside = [cx, cy](const NormalizedRect& box) { return box.contains(cx, cy); };
        const bool inHeader = inside(layout.classification) || inside(layout.title) || inside(layout.header);
        const bool inLowerCard = inside(layout.collector) || inside(layout.footerStats) || inside(layout.moves);
        // A centre inside a header box wins even if a lower box contains it too. Outside all six
        // boxes the top fifth of the card still counts. Input order is kept, and hpBounds relies
        // on it for its first match.
        if (inHeader || (!inLowerCard && cy < 0.2)) {
            kept.push_back(observation);
        }
    }
    return kept;
}

NormalizedRect HeaderSymbolSearchRegion::titleRowBounds(const std::vector<OCRObservation>& observations,
                                                        const CardOCRRegionLayout& layout)
{
    std::vector<const OCRObservation*> kept;
    for (const auto& observation : observations) {
        const std::string folded = Text::foldedForm(observation.text);
        // The length limit applies to short texts holding an HP value, so a longer line that has
        // the name and the HP together still counts towards the title.
        const bool bareHP = folded == "hp" || (folded.size() < 6 && HPParser::firstMatch(observation.text));
        if (!bareHP && observation.topDownCenterY() < 0.18) {
            // The pointers refer into the caller's vector, which outlives them.
            kept.push_back(&observation);
        }
    }
    if (kept.empty()) {
        return searchRegionRect(layout.title);
    }
    auto bounds = searchRegionBox(*kept.front());
    for (const auto* observation : kept) {
        bounds = searchRegionUnion(bounds, searchRegionBox(*observation));
    }
    // A union taller than 0.14 is taken as more than one row of text.
    if (bounds.height <= 0.14) {
        return bounds;
    }
    // Two rows were caught: keep the one around the median centre.
    std::vector<double> centres;
    for (const auto* observation : kept) {
        centres.push_back(observation->topDownCenterY());
    }
    std::sort(centres.begin(), centres.end());
    // With an even count this is the upper of the two middle values: centres 0.05, 0.06, 0.14 and
    // 0.15 give 0.14, so the lower row is kept. The median is itself one of the centres, so its
    // own observation falls within the 0.04 tolerance.
    const double median = centres[centres.size() / 2];
    std::optional<NormalizedRect> row;
    for (const auto* observation : kept) {
        if (std::abs(observation->topDownCenterY() - median) <= 0.04) {
            const auto box = searchRegionBox(*observation);
            row = row ? searchRegionUnion(*row, box) : box;
        }
    }
    return row.value_or(bounds);
}

std::optional<NormalizedRect> HeaderSymbolSearchRegion::hpBounds(const std::vector<OCRObservation>& observations)
{
    const auto label = std::find_if(observations.begin(), observations.end(), [](const OCRObservation& observation) {
        return Text::uppercased(Text::trimmed(observation.text)) == "HP";
    });
    // A separate label takes precedence over texts that hold label and value together.
    if (label == observations.end()) {
        for (const auto& observation : observations) {
            if (HPParser::firstMatch(observation.text)) {
                return searchRegionBox(observation);
            }
        }
        return std::nullopt;
    }
    const auto labelBox = searchRegionBox(*label);
    for (const auto& observation : observations) {
        // Compares centres, not edges. The limit is tighter vertically than horizontally, so a
        // number on another line is not joined to the label.
        const bool beside = std::abs(observation.topDownCenterY() - label->topDownCenterY()) < 0.05 &&
                            std::abs(observation.centerX() - label->centerX()) < 0.3;
        if (beside && searchRegionReadsAsHPValue(Text::trimmed(observation.text))) {
            return searchRegionUnion(labelBox, searchRegionBox(observation));
        }
    }
    // A label without a readable number still marks where the HP stands.
    return labelBox;
}

NormalizedRect HeaderSymbolSearchRegion::pokemonSearchRect(const NormalizedRect& titleRow, const NormalizedRect& hp)
{
    // The box begins slightly left of the rightmost text edge. With the title ending at 0.55 and
    // the HP at 0.85, x is 0.82 and the width 0.16.
    const double x = std::clamp(std::max(titleRow.maxX(), hp.maxX()) - 0.03, 0.70, 0.84);
    const double y = std::max(std::min(titleRow.y, hp.y) - 0.02, 0.006);
    const double width = std::max(0.98 - x, 0.12);
    // The height is measured from the y already raised above the text, so the margin below the
    // lower text edge is kept unless the clamp to 0.07...0.16 applies.
    const double height = std::clamp(std::max(titleRow.maxY(), hp.maxY()) + 0.02 - y, 0.07, 0.16);
    return {x, y, width, height};
}

} // namespace tessavane
