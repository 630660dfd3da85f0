#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace tessavane {

// The languages a catalog can be delivered in; stored and sent as their code.
enum class CatalogLanguage {
    english,
    french,
    german,
    spanish,
    italian,
    portuguese,
    japanese,
    korean,
    chineseTraditional,
    chineseSimplified,
    indonesian,
    thai,
};

inline constexpr CatalogLanguage defaultCatalogLanguage = CatalogLanguage::english;

// The ten languages the TCGdex source publishes its catalog in (no korean, no chineseSimplified).
const std::vector<CatalogLanguage>& tcgdexPublishedLanguages();

// The language's code ("en", "zh-tw", ...).
std::string_view toString(CatalogLanguage language);
inline std::string_view catalogLanguageCode(CatalogLanguage language)
{
    return toString(language);
}
// Exactly one of the twelve codes (case-sensitive); anything else gives no value.
std::optional<CatalogLanguage> catalogLanguageFromString(std::string_view code);
// Lenient reading of a code: trimmed, lower-cased, Chinese aliases mapped; never fails, english otherwise.
CatalogLanguage catalogLanguageFromCode(std::string_view code);

// Encoded as the code text; decoding anything but one of the twelve codes throws JSONCoding::DecodingError.
void to_json(nlohmann::json& json, CatalogLanguage language);
void from_json(const nlohmann::json& json, CatalogLanguage& language);

} // namespace tessavane

template <> struct std::hash<tessavane::CatalogLanguage> {
    std::size_t operator()(tessavane::CatalogLanguage language) const noexcept
    {
        return std::hash<int>{}(static_cast<int>(language));
    }
};
