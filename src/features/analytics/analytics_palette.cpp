/*
 * Turns a category's id and name, or a completion fraction, into a colour by trying a chain of
 * lookups, with a hash of the id as the last resort. A brand role stays an enumerator through the
 * whole chain, and only resolved() asks the theme for the QColor behind it. The tables are
 * function-local constants built on first use, so a result depends on nothing but the arguments.
 * The sizes of the band and identity tables are tied to the modulo arithmetic that indexes them.
 */
#include "features/analytics/analytics_palette.h"

#include "models/analytics/analytics_drill_down.h"
#include "models/catalog/tcg_type_normalization.h"
#include "services/recognition/type_symbols/type_symbol_palette.h"
#include "ui/theme/tessavane_color.h"

#include <array>
#include <map>
#include <string>

namespace tessavane::AnalyticsPalette {
namespace {

using Brand = AnalyticsBrandColor;

// Ids match exactly, including case. The transparent std::less<> lets find() compare a string_view
// directly, without building a std::string for each lookup.
const std::map<std::string, AnalyticsColor, std::less<>>& fixedColors()
{
    static const std::map<std::string, AnalyticsColor, std::less<>> table{
        {"unique", Brand::accent},
        {"duplicates", Brand::accentSecondary},
        {"raw", Brand::textSecondary},
        {"graded", Brand::specialty},
        {"pokemon", Brand::accent},
        {"trainer", Brand::highlight},
        {"energy", Brand::warning},
        {"complete", Brand::success},
        {"p90", Brand::accent},
        {"p75", Brand::accentSecondary},
        {"p50", Brand::highlight},
        {"p25", Brand::warning},
        {"p1", AnalyticsRGB{0.45, 0.48, 0.52}},
        {"top10", Brand::highlight},
        {"rest", Brand::accentSecondary},
        {"unassigned", Brand::warning},
        {"unspecified", Brand::warning},
        {"other", Brand::textMuted},
    };
    return table;
}

// These are plain RGB values, so they stay the same whatever the theme. An id without an entry
// here goes on to the later rules of color().
const std::map<std::string, AnalyticsRGB, std::less<>>& languageColors()
{
    static const std::map<std::string, AnalyticsRGB, std::less<>> table{
        {"lang-en", {0.18, 0.45, 0.78}}, {"lang-ja", {0.80, 0.28, 0.32}}, {"lang-fr", {0.20, 0.45, 0.72}},
        {"lang-de", {0.78, 0.62, 0.18}}, {"lang-it", {0.18, 0.62, 0.38}}, {"lang-es", {0.85, 0.48, 0.16}},
        {"lang-pt", {0.16, 0.58, 0.42}}, {"lang-ko", {0.36, 0.40, 0.78}}, {"lang-zh", {0.72, 0.24, 0.28}},
    };
    return table;
}

// In value-band order, "band-0" (under 1) to "band-6" (100 and over).
const std::array<AnalyticsColor, 7>& bandColors()
{
    // The length must match the modulus 7 in bandColor(), and moving an entry recolours its band.
    static const std::array<AnalyticsColor, 7> table{AnalyticsRGB{0.55, 0.62, 0.68},
                                                     Brand::accentSecondary,
                                                     Brand::accent,
                                                     AnalyticsRGB{0.20, 0.58, 0.52},
                                                     Brand::highlight,
                                                     Brand::warning,
                                                     Brand::specialty};
    return table;
}

// The length must match the modulus 8 in identityIndex(). Reordering the entries changes the
// colour of every category that falls through to its hash.
const std::array<AnalyticsColor, 8>& identityColors()
{
    static const std::array<AnalyticsColor, 8> table{Brand::accent,
                                                     Brand::accentSecondary,
                                                     Brand::highlight,
                                                     Brand::specialty,
                                                     Brand::success,
                                                     Brand::warning,
                                                     AnalyticsRGB{0.36, 0.48, 0.78},
                                                     AnalyticsRGB{0.22, 0.58, 0.48}};
    return table;
}

std::optional<AnalyticsColor> bandColor(std::string_view id)
{
    constexpr std::string_view prefix = "band-";
    if (!id.starts_with(prefix)) {
        return std::nullopt;
    }
    // A suffix that is not a number gives no band, and color() then tries the remaining rules
    // instead of failing.
    const auto number = AnalyticsDrillDownQuery::parseSignedInteger(id.substr(prefix.size()));
    if (!number) {
        return std::nullopt;
    }
    // A negative band counts down from the top, so every number names a band.
    const auto index = ((*number % 7) + 7) % 7;
    // The C++ remainder keeps the sign of the dividend, so 7 is added before the second remainder.
    // For 9 the steps are 2, 9, 2, which is `accent`; for -1 they are -1, 6, 6, which is
    // `specialty`. The index is therefore 0 to 6.
    return bandColors()[static_cast<std::size_t>(index)];
}

// The name is consulted only when the id names no type, so an id that does name one wins over a
// differing name.
std::optional<AnalyticsColor> typeColor(std::string_view id, std::string_view name)
{
    auto type = TCGTypeNormalization::classify(id);
    if (!type) {
        type = TCGTypeNormalization::classify(name);
    }
    if (!type) {
        return std::nullopt;
    }
    // The charts show each type in its symbol's badge colour.
    const TypeSymbolColor badge = TypeSymbolPalette::badge(*type);
    return AnalyticsRGB{badge.red, badge.green, badge.blue};
}

QColor brandColor(AnalyticsBrandColor role)
{
    switch (role) {
    case Brand::accent:
        return TessavaneColor::accent();
    case Brand::accentSecondary:
        return TessavaneColor::accentSecondary();
    case Brand::highlight:
        return TessavaneColor::highlight();
    case Brand::specialty:
        return TessavaneColor::specialty();
    case Brand::success:
        return TessavaneColor::success();
    case Brand::warning:
        return TessavaneColor::warning();
    case Brand::textSecondary:
        return TessavaneColor::textSecondary();
    case Brand::textMuted:
        return TessavaneColor::textMuted();
    }
    // Reached only by a value that is no enumerator. Leaving `default` out of the switch lets
    // compilers warn when a new role has no case.
    return TessavaneColor::accent();
}

} // namespace

// The order of the rules decides ties: an id in a table never reaches the type lookup, whatever
// its name says. The name matters only to typeColor(); the other rules look at the id alone.
AnalyticsColor color(std::string_view id, std::string_view name)
{
    if (const auto fixed = fixedColors().find(id); fixed != fixedColors().end()) {
        return fixed->second;
    }
    if (const auto language = languageColors().find(id); language != languageColors().end()) {
        return language->second;
    }
    if (auto band = bandColor(id)) {
        return *band;
    }
    if (auto type = typeColor(id, name)) {
        return *type;
    }
    return identityColor(id);
}

// The steps are tested from the top, so each needs only its lower bound: 0.81 takes the second
// step, while 0.80 falls to `accent`. A NaN fails every >= test and so ends at the last return;
// turning the tests round to < would send it elsewhere.
AnalyticsColor completion(double fraction)
{
    if (fraction >= 1) {
        return Brand::success;
    }
    if (fraction >= 0.81) {
        return AnalyticsRGB{0.18, 0.62, 0.58};
    }
    if (fraction >= 0.61) {
        return Brand::accent;
    }
    if (fraction >= 0.41) {
        return Brand::accentSecondary;
    }
    if (fraction >= 0.21) {
        return Brand::highlight;
    }
    return AnalyticsRGB{0.42, 0.45, 0.50};
}

std::uint64_t identityHash(std::string_view id)
{
    std::uint64_t hash = 5381;
    for (const char byte : id) {
        // A plain char may be signed, and a byte of 0x80 or more would then subtract. The cast
        // makes byte 0xC3 add 195 on each platform, not -61 on some.
        hash = hash * 33 + static_cast<unsigned char>(byte);
    }
    return hash;
}

int identityIndex(std::uint64_t hash)
{
    constexpr std::uint64_t signBit = std::uint64_t{1} << 63;
    // Negation by complement plus one: the pattern of -3 becomes 3, and 2^63 maps to itself, whose
    // remainder is 0. Negating it as a signed number would overflow, which is undefined.
    const std::uint64_t magnitude = (hash & signBit) != 0 ? ~hash + 1 : hash;
    return static_cast<int>(magnitude % 8);
}

// For "a" the hash is 5381 × 33 + 97 = 177670, and its remainder by 8 is 6, the first RGB entry.
// Different ids can share a colour, as there are only eight.
AnalyticsColor identityColor(std::string_view id)
{
    return identityColors()[static_cast<std::size_t>(identityIndex(identityHash(id)))];
}

QColor resolved(const AnalyticsColor& color)
{
    if (const auto* rgb = std::get_if<AnalyticsRGB>(&color)) {
        return QColor::fromRgbF(static_cast<float>(rgb->red), static_cast<float>(rgb->green),
                                static_cast<float>(rgb->blue));
    }
    return brandColor(std::get<AnalyticsBrandColor>(color));
}

} // namespace tessavane::AnalyticsPalette
