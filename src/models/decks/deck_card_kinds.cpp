#include "models/decks/deck_card_kinds.h"

#include "foundation/text/regular_expression.h"
#include "foundation/text/text_folding.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tessavane::DeckCardKinds {
namespace {

// The nine types a basic Energy card is printed for.
constexpr std::array<std::string_view, 9> basicEnergyTypes{"grass",    "fire",     "water", "lightning", "psychic",
                                                           "fighting", "darkness", "metal", "fairy"};

// The ACE SPEC cards of Black & White, which the catalog gives the rarity "Rare" and no rule text.
constexpr std::array<std::string_view, 13> knownAceSpecPrints{
    "card.tcgdex.bw7-137", "card.tcgdex.bw7-138", "card.tcgdex.bw7-139", "card.tcgdex.bw7-140", "card.tcgdex.bw8-128",
    "card.tcgdex.bw8-129", "card.tcgdex.bw8-130", "card.tcgdex.bw9-107", "card.tcgdex.bw9-108", "card.tcgdex.bw10-92",
    "card.tcgdex.bw10-93", "card.tcgdex.bw10-94", "card.tcgdex.bw10-95",
};

// Stages printed as part of the card's name, as the catalog spells the stage and as the name reads with it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> namedStages{{
    {"level up", "lv x"},
    {"break", "break"},
    {"vmax", "vmax"},
    {"vstar", "vstar"},
    {"v union", "v union"},
}};

bool endsWithWords(std::string_view text, std::string_view words)
{
    return text == words ||
           (text.size() > words.size() && text.ends_with(words) && text[text.size() - words.size() - 1] == ' ');
}

} // namespace

bool isBasicEnergy(std::string_view name, const std::optional<std::string>& energyKind)
{
    if (energyKind && !Text::isBlank(*energyKind)) {
        // The catalog's kinds are plain ASCII words.
        const auto kind = Text::asciiLowercased(Text::trimmed(*energyKind));
        if (kind != "normal" && kind != "basic") {
            return false;
        }
    }
    const auto folded = Text::foldedForm(name);
    return std::any_of(basicEnergyTypes.begin(), basicEnergyTypes.end(), [&](std::string_view type) {
        const auto named = std::string(type) + " energy";
        return folded == named || folded == "basic " + named;
    });
}

bool isAceSpecRarity(std::string_view rarity)
{
    return Text::asciiLowercased(rarity).find("ace spec") != std::string::npos;
}

bool isAceSpec(std::string_view name, const std::optional<std::string>& rarity)
{
    return (rarity && isAceSpecRarity(*rarity)) || Text::foldedForm(name).find("ace spec") != std::string::npos;
}

bool isKnownAceSpecPrint(const CardID& cardID)
{
    return std::find(knownAceSpecPrints.begin(), knownAceSpecPrints.end(), cardID.rawValue()) !=
           knownAceSpecPrints.end();
}

bool isAceSpec(const BattleDeckCard& line)
{
    if (isAceSpec(line.name, line.rarity) || (line.cardID && isKnownAceSpecPrint(*line.cardID))) {
        return true;
    }
    return line.rulesText && Text::foldedForm(*line.rulesText).find("ace spec") != std::string::npos;
}

std::string copyLimitName(std::string_view name, const std::optional<std::string>& stage)
{
    // "Professor's Research (Professor Oak)" is a Professor's Research: the game counts the name before the brackets.
    static const RegularExpression subtitle("\\s*\\([^()]*\\)\\s*$");
    static const RegularExpression apostrophes("['’`]");
    static const RegularExpression breaks("[\\p{P}\\p{White_Space}]+");
    static const RegularExpression symbols("\\p{S}+");
    std::vector<std::string> words;
    for (auto& word : Text::whitespaceSeparatedWords(
             breaks.replacingAll(apostrophes.replacingAll(subtitle.replacingAll(name, ""), ""), " "))) {
        // δ (Delta Species) marks a Pokémon's type, not its name.
        if (stage && word == "δ") {
            continue;
        }
        // The catalog prints "Nidoran♀" and "Nidoran ♀" alike.
        if (!words.empty() && symbols.matchesWhole(word)) {
            words.back() += word;
            continue;
        }
        words.push_back(word == "EX" ? std::move(word) : Text::lowercased(word));
    }
    std::string key;
    for (const auto& word : words) {
        key += (key.empty() ? "" : " ") + word;
    }
    if (key.empty() || !stage) {
        return key;
    }
    const auto foldedStage = Text::foldedForm(*stage);
    for (const auto& [catalogStage, printed] : namedStages) {
        if (foldedStage == catalogStage && !endsWithWords(key, printed)) {
            key += " " + std::string(printed);
        }
    }
    return key;
}

bool isPrismStar(std::string_view name)
{
    return name.find("◇") != std::string_view::npos;
}

bool isDigitalOnlySeries(const std::optional<std::string>& providerSeriesID)
{
    return providerSeriesID && std::find(std::begin(digitalOnlySeriesIDs), std::end(digitalOnlySeriesIDs),
                                         *providerSeriesID) != std::end(digitalOnlySeriesIDs);
}

} // namespace tessavane::DeckCardKinds
