/*
 * Derives one identifier for all prints of a card that play the same. The name is folded, the
 * card's family chooses how the signature is built, and family, name key and signature are hashed
 * together into the id. The result must not depend on the order of the inputs' dex numbers or
 * mechanic codes, so both are sorted first. Changing a prefix, a separator or the folding changes
 * the ids, and those already stored would no longer match.
 */
#include "models/decks/gameplay_identity.h"

#include "foundation/checksum/checksum.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/energy_type_resolver.h"

#include <algorithm>
#include <array>
#include <string>

namespace tessavane {
namespace {

// Entries must be written in folded form, because they are compared with folded names as they
// stand.
constexpr std::array<std::string_view, 20> basicEnergyNames{
    "grass energy",          "fire energy",           "water energy",           "lightning energy",
    "psychic energy",        "fighting energy",       "darkness energy",        "metal energy",
    "fairy energy",          "dragon energy",         "colorless energy",       "basic grass energy",
    "basic fire energy",     "basic water energy",    "basic lightning energy", "basic psychic energy",
    "basic fighting energy", "basic darkness energy", "basic metal energy",     "basic fairy energy",
};

std::size_t wordCount(std::string_view folded)
{
    // The folded form has single blanks between words and none at the ends.
    return folded.empty() ? 0 : static_cast<std::size_t>(std::count(folded.begin(), folded.end(), ' ')) + 1;
}

bool gameplayIdentityContains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (index > 0) {
            text += separator;
        }
        text += parts[index];
    }
    return text;
}

std::string pokemonKey(std::string_view foldedName, std::optional<std::int64_t> hp,
                       const std::optional<std::string>& stage, std::vector<std::int64_t> dexIDs,
                       const std::vector<std::string>& mechanicCodes, std::string_view attackSignature)
{
    std::string speciesPart;
    // Dex numbers replace the name in this part, but the name still reaches the hash through
    // nameKey. The vector is a copy, so sorting it leaves the caller's alone: 25, 6 and 6, 25 both
    // give "dex:6,25".
    if (dexIDs.empty()) {
        speciesPart = foldedName;
    } else {
        std::sort(dexIDs.begin(), dexIDs.end());
        std::vector<std::string> numbers;
        for (const auto number : dexIDs) {
            numbers.push_back(std::to_string(number));
        }
        speciesPart = "dex:" + joined(numbers, ",");
    }
    // Codes are folded before the sort, so a difference in case alone cannot change their order.
    std::vector<std::string> mechanics;
    for (const auto& code : mechanicCodes) {
        mechanics.push_back(Text::foldedForm(code));
    }
    std::sort(mechanics.begin(), mechanics.end());
    // A missing stage or HP leaves an empty field, so the later fields keep their places. Dex 25,
    // stage "Basic", 60 HP, no mechanics and attack "1:20" give "pokemon|dex:25|basic|60||1:20".
    return joined({"pokemon", speciesPart, stage ? Text::foldedForm(*stage) : std::string(),
                   hp ? std::to_string(*hp) : std::string(), joined(mechanics, ","), std::string(attackSignature)},
                  "|");
}

} // namespace

GameplayIdentity GameplayIdentity::compute(std::string_view name, const std::optional<std::string>& supertype,
                                           std::optional<std::int64_t> hp, const std::optional<std::string>& stage,
                                           const std::vector<std::int64_t>& dexIDs,
                                           const std::vector<std::string>& mechanicCodes,
                                           std::string_view attackSignature, std::optional<CardFamily> familyHint)
{
    GameplayIdentity identity;
    // The hint wins over the family worked out from supertype and name.
    identity.family = familyHint.value_or(CardFamilyResolver::effectiveFamily(supertype, std::string(name)));
    const auto foldedName = Text::foldedForm(name);
    identity.nameKey = foldedName;
    switch (identity.family) {
    case CardFamily::energy: {
        const auto type = EnergyTypeResolver::typeFromEnergyCardName(name);
        const bool namedBasic = type && gameplayIdentityContains(foldedName, "energy") &&
                                !gameplayIdentityContains(foldedName, "special") && isNamedBasicEnergy(name);
        if (namedBasic) {
            // Keyed by type and not by wording, so "Fire Energy" and "Basic Fire Energy" share an
            // identity when both resolve to the same type. The name key is replaced too, because
            // it is hashed and would otherwise keep them apart.
            identity.signature = "basic-energy." + std::string(toString(*type));
            identity.nameKey = identity.signature;
        } else {
            identity.signature = "energy." + foldedName;
        }
        break;
    }
    case CardFamily::trainer:
        identity.signature = "trainer." + foldedName;
        break;
    case CardFamily::unknown:
        identity.signature = "unknown." + foldedName;
        break;
    case CardFamily::pokemon:
        identity.signature = pokemonKey(foldedName, hp, stage, dexIDs, mechanicCodes, attackSignature);
        break;
    }
    // Must come after the switch, which may still change nameKey and sets the signature.
    const auto digest =
        Checksum::sha256(std::string(toString(identity.family)) + "|" + identity.nameKey + "|" + identity.signature);
    identity.id = GameplayIdentityID("gi." + digest.substr(0, 24));
    return identity;
}

bool GameplayIdentity::isNamedBasicEnergy(std::string_view name)
{
    const auto folded = Text::foldedForm(name);
    if (std::find(basicEnergyNames.begin(), basicEnergyNames.end(), folded) != basicEnergyNames.end()) {
        return true;
    }
    constexpr std::string_view energySuffix = " energy";
    // The size test comes first because the unsigned subtraction would wrap for a shorter name.
    // The suffix starts with a blank, so "energy" alone does not match.
    const bool endsWithEnergy =
        folded.size() >= energySuffix.size() &&
        folded.compare(folded.size() - energySuffix.size(), energySuffix.size(), energySuffix) == 0;
    // Names outside the list may have three words at most, so a four-word name is refused even if
    // it ends in "energy".
    return endsWithEnergy && folded.find("special") == std::string::npos && wordCount(folded) < 4;
}

} // namespace tessavane
