#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace tessavane {

// What a TCGdex request asks for; decides its spacing lane, limits, metrics key and observer label.
enum class TCGdexRequestClass { taxonomy, series, setList, setDetail, card, other };

// The pacing lanes; both set classes share one.
enum class TCGdexSpacingLane { taxonomy, series, set, card, other };

const std::array<TCGdexSpacingLane, 5>& allTCGdexSpacingLanes();

std::string_view rawValue(TCGdexRequestClass requestClass);
// "taxonomy", "series", "sets", "cards", "other".
std::string_view metricsName(TCGdexRequestClass requestClass);
// "Taxonomy", "Series", "Set", "Card", "Other".
std::string_view inspectorLabel(TCGdexRequestClass requestClass);
TCGdexSpacingLane spacingLane(TCGdexRequestClass requestClass);
// Exactly one of the raw values (case-sensitive), else none.
std::optional<TCGdexRequestClass> tcgdexRequestClassFromRawValue(std::string_view text);

std::string_view rawValue(TCGdexSpacingLane lane);
std::string_view metricsName(TCGdexSpacingLane lane);
std::optional<TCGdexSpacingLane> tcgdexSpacingLaneFromRawValue(std::string_view text);

// Classifies a request by its URL path alone, so every caller's URL for one resource gets one class.
namespace TCGdexRequestClassifier {

TCGdexRequestClass classify(std::string_view path);
// The path of the URL only: scheme, host, port, query and fragment play no part.
TCGdexRequestClass classifyURL(std::string_view url);

} // namespace TCGdexRequestClassifier

} // namespace tessavane

template <> struct std::hash<tessavane::TCGdexSpacingLane> {
    std::size_t operator()(tessavane::TCGdexSpacingLane lane) const noexcept
    {
        return std::hash<int>{}(static_cast<int>(lane));
    }
};
