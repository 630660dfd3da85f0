#include "models/catalog/tcg_type_normalization.h"

#include "foundation/text/text_folding.h"

#include <algorithm>

namespace tessavane {

namespace {

bool isAsciiLetterOrDigit(unsigned char character)
{
    return (character >= 'a' && character <= 'z') || (character >= '0' && character <= '9');
}

// Lower-cases, folds é (and É) to e, and keeps only a-z and 0-9. Every other non-ASCII letter is dropped anyway, so
// only the few characters whose lower-case form is ASCII need their own rule: İ (to i plus a dropped combining dot)
// and the Kelvin sign (to k). The result equals a root-locale lower-casing followed by the same filtering.
std::string normalizedSpelling(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto character = static_cast<unsigned char>(text[index]);
        const auto rest = text.substr(index);
        if (character >= 'A' && character <= 'Z') {
            result.push_back(static_cast<char>(character + ('a' - 'A')));
        } else if (isAsciiLetterOrDigit(character)) {
            result.push_back(static_cast<char>(character));
        } else if (rest.starts_with("\xC3\xA9") || rest.starts_with("\xC3\x89")) { // é, É
            result.push_back('e');
            ++index;
        } else if (rest.starts_with("\xC4\xB0")) { // İ
            result.push_back('i');
            ++index;
        } else if (rest.starts_with("\xE2\x84\xAA")) { // Kelvin sign
            result.push_back('k');
            index += 2;
        }
    }
    return result;
}

void appendOnce(std::vector<PokemonTypeClassification>& list, PokemonTypeClassification type)
{
    if (std::find(list.begin(), list.end(), type) == list.end()) {
        list.push_back(type);
    }
}

// For text already trimmed: a suffix that trimming shortens starts with white space.
bool containsWhitespace(std::string_view trimmed)
{
    for (std::size_t index = 1; index < trimmed.size(); ++index) {
        const auto suffix = trimmed.substr(index);
        if (Text::trimmedView(suffix).size() != suffix.size()) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<PokemonTypeClassification> TCGTypeNormalization::classify(const std::optional<std::string_view>& name)
{
    if (!name || name->empty()) {
        return std::nullopt;
    }
    const auto spelling = normalizedSpelling(Text::trimmedView(*name));
    if (spelling.empty()) {
        return std::nullopt;
    }
    for (const auto type : allPokemonTypeClassifications()) {
        const auto& aliases = pokemonTypeSourceAliases(type);
        if (std::find(aliases.begin(), aliases.end(), spelling) != aliases.end()) {
            return type;
        }
    }
    return std::nullopt;
}

std::vector<PokemonTypeClassification>
TCGTypeNormalization::classificationsFromNames(const std::vector<std::string>& names)
{
    std::vector<PokemonTypeClassification> result;
    for (const auto& name : names) {
        if (const auto type = classify(name)) {
            appendOnce(result, *type);
        }
    }
    return result;
}

std::vector<PokemonTypeClassification> TCGTypeNormalization::classificationsFrom(const std::vector<TCGType>& types)
{
    std::vector<PokemonTypeClassification> result;
    for (const auto& row : types) {
        auto type = row.code ? classify(*row.code) : std::nullopt;
        if (!type) {
            type = classify(row.name);
        }
        if (!type && row.providerTypeID) {
            type = classify(*row.providerTypeID);
        }
        if (type) {
            appendOnce(result, *type);
        }
    }
    return result;
}

std::optional<PokemonTypeClassification> TCGTypeNormalization::matchingSearchToken(std::string_view token)
{
    const auto trimmed = Text::trimmedView(token);
    if (trimmed.empty() || containsWhitespace(trimmed)) {
        return std::nullopt;
    }
    return classify(trimmed);
}

} // namespace tessavane
