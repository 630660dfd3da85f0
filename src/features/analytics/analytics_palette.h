#pragma once

#include <QColor>

#include <cstdint>
#include <string_view>
#include <variant>

namespace tessavane {

// A colour given by its sRGB components, each from 0 to 1, fully opaque.
struct AnalyticsRGB {
    double red = 0;
    double green = 0;
    double blue = 0;

    friend bool operator==(const AnalyticsRGB&, const AnalyticsRGB&) = default;
};

// The brand roles the palette refers to; resolved against the theme only when drawn.
enum class AnalyticsBrandColor {
    accent,
    accentSecondary,
    highlight,
    specialty,
    success,
    warning,
    textSecondary,
    textMuted,
};

using AnalyticsColor = std::variant<AnalyticsRGB, AnalyticsBrandColor>;

// The one colour source of the analytics charts: the same category has the same colour on every chart and across
// launches, and completion fractions climb a five-step ladder.
namespace AnalyticsPalette {

// The first matching rule: the dashboard's fixed keys, the language keys, "band-<n>" (n modulo 7), the energy type
// named by the id or else the name, and finally the identity colour of the id.
AnalyticsColor color(std::string_view id, std::string_view name);
// 1 or more is `success`; below 0.21 (or not a number) a neutral grey.
AnalyticsColor completion(double fraction);

// The identity colour: h = 5381, h = h × 33 + byte over the UTF-8 bytes, wrapping at 64 bits.
std::uint64_t identityHash(std::string_view id);
// The identity palette entry of a hash read as a signed 64-bit number: its magnitude modulo 8. The most negative
// value has a magnitude too, since it is taken in unsigned arithmetic.
int identityIndex(std::uint64_t hash);
AnalyticsColor identityColor(std::string_view id);

// The colour as the current theme draws it; call while painting.
QColor resolved(const AnalyticsColor& color);

} // namespace AnalyticsPalette

} // namespace tessavane
