#include "recognition_fixture.h"

#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/catalog/catalog_store.h"
#include "foundation/logging/app_logger.h"
#include "models/catalog/card_name_suffix_logo.h"
#include "models/catalog/catalog_artwork_paths.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/catalog_ingest/catalog_ingest_set.h"
#include "recognition_fixture_artwork.h"
#include "recognition_fixture_kinds.h"
#include "support/rendered_cards/card_image_degradation.h"
#include "support/rendered_cards/card_photo_scene.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_random.h"
#include "support/rendered_cards/rendered_card_renderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>

namespace tessavane::bench {
namespace {

// Bump when the catalog or the faces change: an older folder is then made again.
constexpr std::string_view recognitionFixtureVersion = "recognition-fixture-7";
// Design seeds of the catalog's rendered cards, far from the seeds the text-recognition and visual calibrations use
// (0-299 and 50,000-51,999); photo scenes and camera noise get seeds of their own as well.
constexpr std::uint64_t recognitionFixtureFirstDesignSeed = 200'000;
constexpr std::uint64_t recognitionFixtureFirstSceneSeed = 5'000'000;
constexpr std::uint64_t recognitionFixtureFirstNoiseSeed = 6'000'000;
// The harder faces: their own folder, version and scene seeds.
constexpr std::string_view harderFixtureVersion = "harder-faces-13";
constexpr std::uint64_t harderFixtureFirstSceneSeed = 7'000'000;
// The harder set's second part, the kinds of photo unseen photos show: its own folder, version, seeds and artwork.
constexpr std::string_view harderKindsFixtureVersion = "harder-kinds-1";
constexpr std::uint64_t harderKindsFirstSceneSeed = 8'000'000;
// The looks of this many faces are printed into its artwork, whatever number of faces is drawn.
constexpr std::size_t harderKindsMostFaces = 600;

enum class FixtureSetStyle { scarletViolet, swordShield, classic, basicEnergy, promo };

struct FixtureSeries {
    std::string id;
    std::string name;
};

struct FixtureSet {
    std::string id;
    std::string name;
    std::size_t series = 0;
    FixtureSetStyle style = FixtureSetStyle::classic;
    // The catalog's abbreviation; printed on every card only in the Scarlet & Violet style, on some later printings in
    // the others.
    std::optional<std::string> code;
    std::optional<int> printedTotal;
    int cardCount = 0;
    std::string regulationMark;
    int year = 2000;
    // Thirty gallery cards after the main ones.
    bool trainerGallery = false;
};

struct FixtureRenderedCard {
    RenderedCardDesign design;
    std::size_t set = 0;
    std::string localID;
};

struct FixturePlan {
    std::vector<FixtureSeries> series;
    std::vector<FixtureSet> sets;
    std::vector<FixtureRenderedCard> rendered;
    // (set, local id) → index in `rendered`.
    std::map<std::pair<std::size_t, std::string>, std::size_t> renderedAt;
};

constexpr std::array<std::string_view, 24> fixtureScarletVioletCodes{
    "SVI", "PAL", "OBF", "MEW", "PAR", "PAF", "TEF", "TWM", "SFA", "SCR", "SSP", "PRE",
    "JTG", "DRI", "BLK", "WHF", "MEG", "PFL", "ASC", "RSV", "CLV", "DUN", "ORB", "TDR"};
constexpr std::array<int, 24> fixtureScarletVioletTotals{198, 193, 197, 165, 182, 91, 162, 167, 64,  142, 191, 131,
                                                         159, 182, 86,  86,  132, 94, 180, 120, 150, 110, 175, 140};
constexpr std::array<std::string_view, 20> fixtureSwordShieldCodes{"SSH", "RCL", "DAA", "CPA", "VIV", "BST", "CRE",
                                                                   "EVS", "FST", "BRS", "ASR", "PGO", "LOR", "SIT",
                                                                   "CRZ", "SHF", "CEL", "CHP", "RSR", "SWV"};
constexpr std::array<int, 20> fixtureSwordShieldTotals{202, 192, 189, 73,  185, 163, 198, 203, 264, 172,
                                                       189, 78,  196, 195, 159, 72,  25,  73,  110, 150};
constexpr std::array<std::string_view, 10> fixtureClassicSeriesNames{
    "Base",          "Neo", "EX",         "Diamond & Pearl", "Platinum", "HeartGold & SoulSilver",
    "Black & White", "XY",  "Sun & Moon", "Call of Legends"};
// The first letter of each older series' codes.
constexpr std::array<char, 10> fixtureClassicCodeLetters{'B', 'N', 'E', 'D', 'P', 'H', 'W', 'X', 'S', 'C'};
constexpr std::array<std::string_view, 8> fixtureSetWords{"Legends", "Storm", "Origins", "Rising",
                                                          "Crown",   "Tides", "Shadows", "Frontier"};

// Pokémon of the catalog's other printings; the rendered cards' own names recur among them as well.
constexpr std::array<std::string_view, 96> fixturePokemonNames{
    "Caterpie",   "Metapod",    "Butterfree", "Weedle",    "Kakuna",     "Beedrill", "Pidgey",    "Pidgeotto",
    "Pidgeot",    "Rattata",    "Raticate",   "Spearow",   "Fearow",     "Ekans",    "Arbok",     "Sandshrew",
    "Sandslash",  "Nidoran",    "Nidorina",   "Nidoqueen", "Clefairy",   "Clefable", "Vulpix",    "Ninetales",
    "Jigglypuff", "Wigglytuff", "Zubat",      "Golbat",    "Oddish",     "Gloom",    "Vileplume", "Paras",
    "Parasect",   "Venonat",    "Venomoth",   "Diglett",   "Dugtrio",    "Meowth",   "Persian",   "Psyduck",
    "Golduck",    "Mankey",     "Primeape",   "Growlithe", "Arcanine",   "Poliwag",  "Poliwhirl", "Poliwrath",
    "Bellsprout", "Weepinbell", "Victreebel", "Tentacool", "Tentacruel", "Geodude",  "Graveler",  "Golem",
    "Ponyta",     "Rapidash",   "Slowpoke",   "Slowbro",   "Magnemite",  "Magneton", "Doduo",     "Dodrio",
    "Seel",       "Dewgong",    "Grimer",     "Muk",       "Shellder",   "Cloyster", "Gastly",    "Haunter",
    "Gengar",     "Onix",       "Drowzee",    "Hypno",     "Krabby",     "Kingler",  "Voltorb",   "Electrode",
    "Exeggcute",  "Cubone",     "Marowak",    "Hitmonlee", "Lickitung",  "Koffing",  "Rhyhorn",   "Chansey",
    "Tangela",    "Kangaskhan", "Horsea",     "Goldeen",   "Staryu",     "Scyther",  "Jynx",      "Magmar"};
constexpr std::array<std::string_view, 10> fixtureTypes{"Grass",    "Fire",     "Water", "Lightning", "Psychic",
                                                        "Fighting", "Darkness", "Metal", "Dragon",    "Colorless"};
constexpr std::array<std::string_view, 12> fixtureAttackNames{"Tackle",      "Scratch",     "Bite",        "Peck",
                                                              "Smash Kick",  "Rollout",     "Sludge Bomb", "Mega Drain",
                                                              "Fury Swipes", "Wing Attack", "Thunderbolt", "Surf"};
constexpr std::array<std::string_view, 10> fixtureTrainerNames{
    "Professor's Research", "Boss's Orders", "Ultra Ball",      "Nest Ball", "Switch", "Potion",
    "Energy Retrieval",     "Great Ball",    "Pokémon Catcher", "Rare Candy"};
constexpr std::array<std::string_view, 4> fixtureTrainerTypes{"Supporter", "Item", "Stadium", "Tool"};
constexpr std::array<std::string_view, 8> fixtureIllustrators{
    "Mira Okada", "Tomas Reyes", "Aiko Sato", "Lena Fischer", "Kenji Mori", "Paulo Santos", "Ines Duval", "Ravi Nair"};

// ---- The plan: sets, and which slot of which set each rendered card takes ----

// Older sets carry two-character codes, as the catalog lists them: most a letter and a digit ("N1"), the last two
// of each series two letters ("NL").
std::string fixtureClassicCode(std::size_t series, std::size_t index)
{
    const char letter = fixtureClassicCodeLetters[series];
    return index < 6 ? fmt::format("{}{}", letter, index + 1) : fmt::format("{}{}", letter, index == 6 ? 'L' : 'T');
}

void fixtureAddSets(FixturePlan& plan)
{
    plan.series.push_back({"sv", "Scarlet & Violet"});
    for (std::size_t index = 0; index < fixtureScarletVioletCodes.size(); ++index) {
        const int total = fixtureScarletVioletTotals[index];
        plan.sets.push_back({.id = fmt::format("sv{:02}", index + 1),
                             .name = fmt::format("Scarlet & Violet {}", fixtureSetWords[index % 8]) +
                                     (index >= 8 ? fmt::format(" {}", index / 8 + 1) : ""),
                             .series = 0,
                             .style = FixtureSetStyle::scarletViolet,
                             .code = std::string(fixtureScarletVioletCodes[index]),
                             .printedTotal = total,
                             .cardCount = total + total / 8,
                             .regulationMark = index < 6    ? "G"
                                               : index < 16 ? "H"
                                                            : "I",
                             .year = 2023 + static_cast<int>(index / 8)});
    }
    plan.sets.push_back({.id = "sve",
                         .name = "Scarlet & Violet Energies",
                         .series = 0,
                         .style = FixtureSetStyle::basicEnergy,
                         .code = "SVE",
                         .cardCount = 60,
                         .year = 2023});
    plan.series.push_back({"swsh", "Sword & Shield"});
    for (std::size_t index = 0; index < fixtureSwordShieldCodes.size(); ++index) {
        const int total = fixtureSwordShieldTotals[index];
        plan.sets.push_back({.id = fmt::format("swsh{}", index + 1),
                             .name = fmt::format("Sword & Shield {} {}", fixtureSetWords[(index + 3) % 8], index + 1),
                             .series = 1,
                             .style = FixtureSetStyle::swordShield,
                             .code = std::string(fixtureSwordShieldCodes[index]),
                             .printedTotal = total,
                             .cardCount = total + total / 10,
                             .regulationMark = index < 7    ? "D"
                                               : index < 13 ? "E"
                                                            : "F",
                             .year = 2020 + static_cast<int>(index / 6),
                             .trainerGallery = index >= 9 && index <= 12});
    }
    for (std::size_t series = 0; series < fixtureClassicSeriesNames.size(); ++series) {
        plan.series.push_back({fmt::format("old{}", series + 1), std::string(fixtureClassicSeriesNames[series])});
        for (std::size_t index = 0; index < 8; ++index) {
            const int total = 60 + static_cast<int>((series * 37 + index * 53) % 95);
            plan.sets.push_back(
                {.id = fmt::format("old{}-{}", series + 1, index + 1),
                 .name = fmt::format("{} {}", fixtureClassicSeriesNames[series], fixtureSetWords[index]),
                 .series = plan.series.size() - 1,
                 .style = FixtureSetStyle::classic,
                 .code = fixtureClassicCode(series, index),
                 .printedTotal = total,
                 .cardCount = total + total / 20,
                 .year = 1999 + static_cast<int>(series * 2)});
        }
    }
}

// Promotional sets without a printed total fill the catalog up to its size.
void fixtureAddPromos(FixturePlan& plan)
{
    std::size_t cards = 0;
    for (const auto& set : plan.sets) {
        cards += static_cast<std::size_t>(set.cardCount) + (set.trainerGallery ? 30 : 0);
    }
    const std::size_t missing = recognitionFixtureCatalogCards - cards;
    const std::array<std::pair<std::size_t, std::string_view>, 3> promos{
        {{0, "Scarlet & Violet Promos"}, {1, "Sword & Shield Promos"}, {2, "Wizards Promos"}}};
    for (std::size_t index = 0; index < promos.size(); ++index) {
        const auto share = missing / promos.size() + (index == 0 ? missing % promos.size() : 0);
        plan.sets.push_back({.id = fmt::format("promo{}", index + 1),
                             .name = std::string(promos[index].second),
                             .series = promos[index].first,
                             .style = FixtureSetStyle::promo,
                             .cardCount = static_cast<int>(share),
                             .year = 2010});
    }
}

// Printed as it appears in the footer; the era decides padding and prefix.
void fixturePrintIdentity(FixtureRenderedCard& card, const FixtureSet& set, int number, bool gallery)
{
    auto& design = card.design;
    design.copyrightYear = set.year;
    design.regulationMark = set.regulationMark.empty() ? std::nullopt : std::optional(set.regulationMark);
    design.setCode.reset();
    design.language.reset();
    if (gallery) {
        design.era = RenderedCardFooterEra::trainerGallery;
        design.number = fmt::format("TG{:02}", number);
        design.total = "TG30";
        card.localID = design.number;
        return;
    }
    switch (set.style) {
    case FixtureSetStyle::promo:
        // No total; the regulation mark of the period the number fell in, and a star, before the number.
        design.promoStamp = true;
        design.number = set.series == 1 ? fmt::format("SWSH{:03}", number) : std::to_string(number);
        design.total.reset();
        design.regulationMark = number < 100 ? "D" : number < 200 ? "E" : "F";
        card.localID = design.number;
        break;
    case FixtureSetStyle::scarletViolet:
        design.setCode = set.code;
        design.language = "EN";
        design.number = fmt::format("{:03}", number);
        design.total = fmt::format("{:03}", *set.printedTotal);
        card.localID = design.number;
        break;
    case FixtureSetStyle::basicEnergy:
        design.setCode = set.code;
        design.language = "EN";
        design.number = fmt::format("{:03}", number);
        design.total.reset();
        card.localID = design.number;
        break;
    case FixtureSetStyle::swordShield:
        design.number = fmt::format("{:03}", number);
        design.total = fmt::format("{:03}", *set.printedTotal);
        card.localID = std::to_string(number);
        break;
    default:
        design.number = std::to_string(number);
        design.total = std::to_string(*set.printedTotal);
        card.localID = design.number;
        break;
    }
}

CardFamily fixtureRenderedFamily(std::size_t index)
{
    const auto share = (index / 20) % 10;
    return share < 7 ? CardFamily::pokemon : share < 9 ? CardFamily::trainer : CardFamily::energy;
}

RenderedCardFooterEra fixtureRenderedEra(std::size_t index)
{
    const auto slot = index % 20;
    return slot < 7    ? RenderedCardFooterEra::scarletViolet
           : slot < 12 ? RenderedCardFooterEra::swordShield
           : slot < 13 ? RenderedCardFooterEra::trainerGallery
                       : RenderedCardFooterEra::classic;
}

void fixtureAddRenderedCards(FixturePlan& plan)
{
    std::map<RenderedCardFooterEra, std::vector<std::size_t>> setsOfEra;
    std::size_t basicEnergySet = 0;
    for (std::size_t index = 0; index < plan.sets.size(); ++index) {
        const auto& set = plan.sets[index];
        if (set.style == FixtureSetStyle::scarletViolet) {
            setsOfEra[RenderedCardFooterEra::scarletViolet].push_back(index);
        } else if (set.style == FixtureSetStyle::swordShield) {
            setsOfEra[RenderedCardFooterEra::swordShield].push_back(index);
        } else if (set.style == FixtureSetStyle::classic) {
            setsOfEra[RenderedCardFooterEra::classic].push_back(index);
        } else if (set.style == FixtureSetStyle::basicEnergy) {
            basicEnergySet = index;
        }
        if (set.trainerGallery) {
            setsOfEra[RenderedCardFooterEra::trainerGallery].push_back(index);
        }
    }
    std::map<RenderedCardFooterEra, std::size_t> placed;
    int basicEnergies = 0;
    // Half of the Sword & Shield era's rendered Pokémon are its Black Star promos.
    const auto swordShieldPromoSet = static_cast<std::size_t>(
        std::ranges::find_if(
            plan.sets, [](const FixtureSet& set) { return set.style == FixtureSetStyle::promo && set.series == 1; }) -
        plan.sets.begin());
    int swordShieldPokemon = 0;
    int swordShieldPromos = 0;
    for (std::size_t index = 0; index < recognitionFixtureRenderedCards; ++index) {
        const auto era = fixtureRenderedEra(index);
        auto family = fixtureRenderedFamily(index);
        if (era == RenderedCardFooterEra::trainerGallery && family == CardFamily::energy) {
            family = CardFamily::pokemon;
        }
        const auto seed = recognitionFixtureFirstDesignSeed + index;
        FixtureRenderedCard card{.design = withRenderedNameSuffix(renderedCardDesign(seed, family, era), seed)};
        const bool basicEnergy = card.design.classLine == "Basic Energy";
        if (basicEnergy && era == RenderedCardFooterEra::scarletViolet &&
            basicEnergies < plan.sets[basicEnergySet].cardCount) {
            card.set = basicEnergySet;
            fixturePrintIdentity(card, plan.sets[basicEnergySet], ++basicEnergies, false);
        } else if (era == RenderedCardFooterEra::swordShield && family == CardFamily::pokemon &&
                   swordShieldPokemon++ % 2 == 1) {
            card.set = swordShieldPromoSet;
            fixturePrintIdentity(card, plan.sets[swordShieldPromoSet], ++swordShieldPromos * 3, false);
        } else {
            const auto& sets = setsOfEra[era];
            const auto order = placed[era]++;
            card.set = sets[order % sets.size()];
            const auto slot = order / sets.size();
            const bool gallery = era == RenderedCardFooterEra::trainerGallery;
            const auto total = static_cast<std::size_t>(gallery ? 30 : *plan.sets[card.set].printedTotal);
            // 7919 is a prime above every total, so slots below the total get different numbers.
            const int number = 1 + static_cast<int>((slot * 7919 + card.set) % total);
            fixturePrintIdentity(card, plan.sets[card.set], number, gallery);
        }
        plan.renderedAt[{card.set, card.localID}] = plan.rendered.size();
        plan.rendered.push_back(std::move(card));
    }
}

FixturePlan fixturePlan()
{
    FixturePlan plan;
    fixtureAddSets(plan);
    fixtureAddPromos(plan);
    fixtureAddRenderedCards(plan);
    return plan;
}

// ---- Catalog records ----

std::string fixtureLocalID(const FixtureSet& set, int number)
{
    switch (set.style) {
    case FixtureSetStyle::scarletViolet:
    case FixtureSetStyle::basicEnergy:
        return fmt::format("{:03}", number);
    case FixtureSetStyle::promo:
        // The Sword & Shield Black Star promos print their series in the number ("SWSH095").
        return set.series == 1 ? fmt::format("SWSH{:03}", number) : std::to_string(number);
    default:
        return std::to_string(number);
    }
}

std::string fixtureStage(const std::optional<std::string>& printed)
{
    if (!printed || *printed == "Basic") {
        return "Basic";
    }
    return *printed == "Stage 1" ? "Stage1" : "Stage2";
}

CatalogIngestCardData fixtureCardBase(const FixtureSet& set, const std::string& localID)
{
    CatalogIngestCardData data;
    data.providerID = set.id + "-" + localID;
    data.setProviderID = set.id;
    data.localID = localID;
    data.rarity = "Common";
    data.regulationMark = set.regulationMark.empty() ? std::nullopt : std::optional(set.regulationMark);
    data.setName = set.name;
    data.setPrintedTotal = set.printedTotal;
    data.isFullyHydrated = true;
    data.language = "en";
    // The card API's address of the card's picture: the catalog lists where artwork can be had, not that it is here.
    data.imageURL = "https://assets.tcgdex.net/en/" + set.id + "/" + localID;
    return data;
}

CatalogIngestCard fixtureRenderedRecord(const FixtureSet& set, const FixtureRenderedCard& card)
{
    const auto& design = card.design;
    auto data = fixtureCardBase(set, card.localID);
    data.name = design.name;
    data.regulationMark = design.regulationMark;
    data.illustrator = design.illustrator;
    switch (design.family) {
    case CardFamily::trainer:
        data.category = "Trainer";
        data.trainerType = design.classLine == "Pokémon Tool" ? "Tool" : design.classLine;
        data.itemEffect = design.ruleText;
        break;
    case CardFamily::energy:
        data.category = "Energy";
        data.energyType = design.classLine == "Basic Energy" ? "Normal" : "Special";
        if (design.classLine == "Basic Energy") {
            data.types = {design.type};
        }
        break;
    default:
        data.category = "Pokemon";
        data.hp = design.hp;
        data.stage = fixtureStage(design.stage);
        data.types = {design.type};
        data.retreat = design.retreat;
        for (const auto& attack : design.attacks) {
            data.attacks.push_back(
                {.name = attack.name,
                 .text = attack.effect.empty() ? std::nullopt : std::optional(attack.effect),
                 .damage = attack.damage.empty() ? std::nullopt : std::optional(attack.damage),
                 .cost = std::vector<std::string>(static_cast<std::size_t>(attack.cost), design.type)});
        }
        if (design.ability) {
            data.abilities.push_back({.name = design.ability->name, .type = "Ability", .text = design.ability->effect});
        }
        if (design.weakness) {
            data.weaknesses.push_back({.type = *design.weakness, .value = "×2"});
        }
        if (design.resistance) {
            data.resistances.push_back({.type = *design.resistance, .value = "-30"});
        }
        break;
    }
    return CatalogIngestCard(std::move(data));
}

// A printing nobody renders; a third of the Pokémon reuse the rendered cards' names, so most names have printings
// in many sets.
CatalogIngestCard fixtureFillerRecord(const FixtureSet& set, const std::string& localID,
                                      const std::vector<std::string>& renderedNames, RenderedCardRandom& random)
{
    auto data = fixtureCardBase(set, localID);
    data.illustrator = std::string(random.pick(fixtureIllustrators));
    const auto roll = random.below(100);
    if (set.style == FixtureSetStyle::basicEnergy || roll >= 93) {
        // The first eight types are the basic energies.
        const auto type = std::string(fixtureTypes[random.below(8)]);
        data.category = "Energy";
        data.energyType = "Normal";
        data.name = type + " Energy";
        data.types = {type};
    } else if (roll >= 76) {
        data.category = "Trainer";
        data.name = std::string(random.pick(fixtureTrainerNames));
        data.trainerType = std::string(random.pick(fixtureTrainerTypes));
    } else {
        data.category = "Pokemon";
        data.name = random.below(3) == 0 ? random.pick(renderedNames) : std::string(random.pick(fixturePokemonNames));
        const auto type = std::string(random.pick(fixtureTypes));
        data.types = {type};
        data.hp = 30 + 10 * static_cast<std::int64_t>(random.below(22));
        data.stage = random.below(3) == 0 ? "Stage1" : "Basic";
        data.retreat = 1 + static_cast<std::int64_t>(random.below(3));
        const auto attacks = 1 + random.below(2);
        for (std::size_t attack = 0; attack < attacks; ++attack) {
            data.attacks.push_back({.name = std::string(random.pick(fixtureAttackNames)),
                                    .damage = std::to_string(10 * (1 + random.below(12))),
                                    .cost = std::vector<std::string>(1 + random.below(3), type)});
        }
    }
    return CatalogIngestCard(std::move(data));
}

CatalogIngestSet fixtureSetRecord(const FixtureSet& set, const FixtureSeries& series)
{
    CatalogIngestSetData data;
    data.providerID = set.id;
    data.seriesProviderID = series.id;
    data.name = set.name;
    data.releaseDate = ISO8601::date(fmt::format("{}-03-01", set.year));
    data.officialCardCount = set.printedTotal;
    data.totalCardCount = set.cardCount + (set.trainerGallery ? 30 : 0);
    data.officialAbbreviation = set.code;
    data.tcgOnlineCode = set.code;
    data.language = "en";
    return CatalogIngestSet(std::move(data));
}

// One printing of the catalog: its record and, for a rendered card, its place in the plan's `rendered`.
struct FixtureCatalogCard {
    CatalogIngestCard record;
    std::optional<std::size_t> rendered;
};

// The printings of every set in plan order; the filler printings are drawn from one seeded sequence, so the same
// catalog comes out every time.
std::vector<std::vector<FixtureCatalogCard>> fixtureCatalogCards(const FixturePlan& plan)
{
    std::vector<std::string> renderedNames;
    for (const auto& card : plan.rendered) {
        if (card.design.family == CardFamily::pokemon) {
            renderedNames.push_back(card.design.name);
        }
    }
    RenderedCardRandom random(0xCA7A106ULL);
    std::vector<std::vector<FixtureCatalogCard>> sets;
    for (std::size_t setIndex = 0; setIndex < plan.sets.size(); ++setIndex) {
        const auto& set = plan.sets[setIndex];
        std::vector<std::string> localIDs;
        for (int number = 1; number <= set.cardCount; ++number) {
            localIDs.push_back(fixtureLocalID(set, number));
        }
        for (int number = 1; set.trainerGallery && number <= 30; ++number) {
            localIDs.push_back(fmt::format("TG{:02}", number));
        }
        auto& cards = sets.emplace_back();
        for (const auto& localID : localIDs) {
            const auto rendered = plan.renderedAt.find({setIndex, localID});
            if (rendered != plan.renderedAt.end()) {
                cards.push_back({fixtureRenderedRecord(set, plan.rendered[rendered->second]), rendered->second});
            } else {
                cards.push_back({fixtureFillerRecord(set, localID, renderedNames, random), std::nullopt});
            }
        }
    }
    return sets;
}

// Every card of the plan stored through the catalog store; the rendered cards' identifiers in plan order.
std::vector<CardID> fixtureStoreCatalog(SQLiteDatabase& database, const FixturePlan& plan)
{
    const auto catalog = fixtureCatalogCards(plan);
    CatalogStore store(database);
    std::vector<CardID> renderedIDs(plan.rendered.size());
    database.transaction([&] {
        std::vector<SeriesID> seriesIDs;
        for (const auto& series : plan.series) {
            seriesIDs.push_back(
                store.upsertSeries({.providerID = series.id, .name = series.name, .language = "en"}, "tcgdex"));
        }
        for (std::size_t setIndex = 0; setIndex < plan.sets.size(); ++setIndex) {
            const auto& set = plan.sets[setIndex];
            const auto setID =
                store.upsertSet(fixtureSetRecord(set, plan.series[set.series]), seriesIDs[set.series], "tcgdex");
            std::vector<CatalogIngestCard> cards;
            for (const auto& card : catalog[setIndex]) {
                cards.push_back(card.record);
            }
            const auto ids = store.upsertCards(cards, setID, "tcgdex", set.printedTotal, false);
            for (std::size_t index = 0; index < ids.size(); ++index) {
                if (const auto rendered = catalog[setIndex][index].rendered) {
                    renderedIDs[*rendered] = ids[index];
                }
            }
        }
    });
    store.rebuildCardsSearchIndex();
    return renderedIDs;
}

// ---- Every printing's face, for the catalog with its artwork ----

RenderedCardFooterEra fixtureSetEra(const FixtureSet& set, const std::string& localID)
{
    if (localID.starts_with("TG")) {
        return RenderedCardFooterEra::trainerGallery;
    }
    switch (set.style) {
    case FixtureSetStyle::scarletViolet:
    case FixtureSetStyle::basicEnergy:
        return RenderedCardFooterEra::scarletViolet;
    case FixtureSetStyle::swordShield:
        return RenderedCardFooterEra::swordShield;
    case FixtureSetStyle::promo:
        return set.series == 0   ? RenderedCardFooterEra::scarletViolet
               : set.series == 1 ? RenderedCardFooterEra::swordShield
                                 : RenderedCardFooterEra::classic;
    case FixtureSetStyle::classic:
        break;
    }
    return RenderedCardFooterEra::classic;
}

// The face of a printing nobody renders, drawn from its record (see `recognitionArtworkFace`) with its identity line
// as its set prints it.
RenderedCardDesign fixtureFillerDesign(const FixtureSet& set, const CatalogIngestCard& record, std::uint64_t seed)
{
    FixtureRenderedCard card{.design = recognitionArtworkFace(record, fixtureSetEra(set, record.localID), seed)};
    const auto& localID = record.localID;
    const auto digits = localID.find_first_of("0123456789");
    const int number = digits == std::string::npos ? 1 : std::stoi(localID.substr(digits));
    fixturePrintIdentity(card, set, number, localID.starts_with("TG"));
    return card.design;
}

// Far from every other seed of the fixture and the calibrations.
constexpr std::uint64_t recognitionFixtureFirstFillerSeed = 1'000'000;

// Every printing of the catalog with the face its artwork shows.
std::vector<RecognitionArtworkCard> fixtureArtworkCards(const FixturePlan& plan)
{
    const auto catalog = fixtureCatalogCards(plan);
    std::vector<RecognitionArtworkCard> cards;
    for (std::size_t setIndex = 0; setIndex < plan.sets.size(); ++setIndex) {
        for (const auto& card : catalog[setIndex]) {
            const CardID id(CatalogRowKeys::card("tcgdex", card.record.providerID));
            cards.push_back({id, card.rendered
                                     ? plan.rendered[*card.rendered].design
                                     : fixtureFillerDesign(plan.sets[setIndex], card.record,
                                                           recognitionFixtureFirstFillerSeed + cards.size())});
        }
    }
    return cards;
}

// ---- Artwork, prints and faces ----

void fixtureWrite(const std::filesystem::path& file, const Bytes& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

RecognitionFaceCondition fixtureFaceCondition(std::size_t face)
{
    if (face % 3 != 2) {
        return face % 3 == 0 ? RecognitionFaceCondition::clean : RecognitionFaceCondition::degraded;
    }
    constexpr std::array photos{RecognitionFaceCondition::photo12MPJPEG, RecognitionFaceCondition::photo12MPHEIC,
                                RecognitionFaceCondition::photo1080pJPEG, RecognitionFaceCondition::photo1080pHEIC};
    return photos[(face / 3) % photos.size()];
}

Bytes fixtureFaceBytes(const RenderedCardDesign& design, RecognitionFaceCondition condition, std::size_t face)
{
    switch (condition) {
    case RecognitionFaceCondition::clean:
        return renderCardPNG(design);
    case RecognitionFaceCondition::degraded: {
        const auto step = static_cast<double>(face % 4);
        return degraded(renderCardPNG(design), {.scale = 0.4 + 0.1 * step,
                                                .blurSigma = 0.5 + 0.25 * step,
                                                .noiseSigma = 2.0 + 1.5 * step,
                                                .noiseSeed = recognitionFixtureFirstNoiseSeed + face,
                                                .jpegQuality = 65 + 8 * static_cast<int>(face % 4)});
    }
    default: {
        const bool fullHD = condition == RecognitionFaceCondition::photo1080pJPEG ||
                            condition == RecognitionFaceCondition::photo1080pHEIC;
        auto photo =
            cardPhoto(renderCardJPEG(design), cardPhotoScene(recognitionFixtureFirstSceneSeed + face, fullHD)).jpeg;
        const bool heic = condition == RecognitionFaceCondition::photo12MPHEIC ||
                          condition == RecognitionFaceCondition::photo1080pHEIC;
        return heic ? heicCopy(photo) : photo;
    }
    }
}

const char* fixtureFaceExtension(RecognitionFaceCondition condition)
{
    switch (condition) {
    case RecognitionFaceCondition::clean:
        return "png";
    case RecognitionFaceCondition::photo12MPHEIC:
    case RecognitionFaceCondition::photo1080pHEIC:
        return "heic";
    default:
        return "jpg";
    }
}

const char* fixtureEraName(RenderedCardFooterEra era)
{
    switch (era) {
    case RenderedCardFooterEra::scarletViolet:
        return "scarlet-violet";
    case RenderedCardFooterEra::swordShield:
        return "sword-shield";
    case RenderedCardFooterEra::trainerGallery:
        return "trainer-gallery";
    case RenderedCardFooterEra::classic:
        return "classic";
    }
    return "classic";
}

// The faces spread over the rendered cards: 1,009 is prime to the 2,000 cards and to the 20-card era cycle.
void fixtureMakeFaces(const std::filesystem::path& folder, const FixturePlan& plan, const std::vector<CardID>& ids,
                      std::size_t faceCount)
{
    std::filesystem::remove_all(folder / "photos");
    nlohmann::json truth = nlohmann::json::array();
    for (std::size_t face = 0; face < faceCount; ++face) {
        const auto card = (face * 1009) % plan.rendered.size();
        const auto condition = fixtureFaceCondition(face);
        const auto file = fmt::format("photos/face-{:04}-{}.{}", face, recognitionFaceConditionName(condition),
                                      fixtureFaceExtension(condition));
        truth.push_back({{"photo", file},
                         {"card_id", ids[card].rawValue()},
                         {"condition", recognitionFaceConditionName(condition)},
                         {"family", recognitionFamilyName(plan.rendered[card].design.family)},
                         {"era", fixtureEraName(plan.rendered[card].design.era)},
                         {"design_seed", recognitionFixtureFirstDesignSeed + card}});
    }
    recognitionFixtureParallel(faceCount, [&](std::size_t face) {
        const auto card = (face * 1009) % plan.rendered.size();
        const auto condition = fixtureFaceCondition(face);
        fixtureWrite(folder / truth[face]["photo"].get<std::string>(),
                     fixtureFaceBytes(plan.rendered[card].design, condition, face));
    });
    std::ofstream(folder / "truth.json") << truth.dump(1);
}

std::vector<std::string> fixtureTraitNames(const CardPhotoSceneTraits& traits)
{
    std::vector<std::string> names;
    const std::pair<bool, const char*> listed[] = {{traits.landscape, "landscape"},
                                                   {traits.quarterTurned, "quarter-turn"},
                                                   {traits.glare, "glare"},
                                                   {traits.strongBlur, "strong-blur"},
                                                   {traits.clutterTouchesCard, "clutter-touching"},
                                                   {traits.lowQuality, "low-quality"},
                                                   {traits.fineTexture, "fine-texture"},
                                                   {traits.atPhotoEdge, "photo-edge"},
                                                   {traits.binderPage, "binder"},
                                                   {traits.thumbOverCorner, "thumb"},
                                                   {traits.smallCard, "small"},
                                                   {traits.lowLightOnSimilarSheet, "low-light-sheet"},
                                                   {traits.hardShadow, "shadow"},
                                                   {traits.toploader, "toploader"},
                                                   {traits.gradedSlab, "slab"},
                                                   {traits.stack, "stack"},
                                                   {traits.heldInHand, "hand"},
                                                   {traits.playmat, "playmat"},
                                                   {traits.flash, "flash"},
                                                   {traits.webcam, "webcam"},
                                                   {traits.defocus, "defocus"},
                                                   {traits.barrel, "barrel"},
                                                   {traits.pageInPerspective, "page-in-perspective"},
                                                   {traits.motionBlur, "motion-blur"},
                                                   {traits.nameCovered, "name-covered"}};
    for (const auto& [present, name] : listed) {
        if (present) {
            names.emplace_back(name);
        }
    }
    return names;
}

// Printings differ in where the bottom line sits and in what it says: every third harder face prints it a little
// higher, and half of the cards of the eras that print no set code print their set's code and language before the
// number at the bottom left, as later printings do. The names of what was varied.
std::vector<std::string> fixtureVaryHarderFooter(RenderedCardDesign& design, const FixtureSet& set, std::size_t face)
{
    std::vector<std::string> varied;
    if (face % 3 == 2) {
        design.identityRaise = 0.008 + 0.001 * static_cast<double>((face * 7) % 11);
        varied.emplace_back("raised-footer");
    }
    // By blocks of twenty faces: each era recurs every twenty faces, so every era gets its share.
    if (design.era != RenderedCardFooterEra::scarletViolet && set.code && (face / 20) % 2 == 0) {
        design.setCode = set.code;
        design.language = "EN";
        varied.emplace_back("code-footer");
    }
    return varied;
}

// One harder face in four is drawn as today's cards print it: the name on a metallic bar with the suffix its catalog
// name ends with drawn as a logo, a trainer's class in a pill, the copyright line with its year under the number.
// The names of what was drawn, a Black Star promo's among them.
std::vector<std::string> fixtureTodaysFace(RenderedCardDesign& design, std::size_t face)
{
    std::vector<std::string> drawn;
    if (design.promoStamp) {
        drawn.emplace_back("promo");
    }
    if (face % 4 != 1) {
        return drawn;
    }
    design.modernFace = true;
    drawn.emplace_back("todays-face");
    if (CardNameSuffixLogo::endsWithLogo(design.name)) {
        drawn.emplace_back("suffix-logo");
    }
    return drawn;
}

// How the regulation mark and a promo's number are printed varies between printings: every other harder face with a
// mark prints its box tight against the identity line; of the Black Star promos, one in three prints the star alone
// before the number and one in three the number alone at the bottom right, as the older series do. The names of what
// was varied.
std::vector<std::string> fixtureVaryHarderIdentityPrint(RenderedCardDesign& design, std::size_t face)
{
    std::vector<std::string> varied;
    if (design.regulationMark && (face / 2) % 2 == 0) {
        design.tightRegulationMark = true;
        varied.emplace_back("tight-mark");
    }
    if (design.promoStamp && face % 3 == 0) {
        design.promoStarWithoutMark = true;
        varied.emplace_back("promo-star");
    } else if (design.promoStamp && face % 3 == 1) {
        design.promoNumberAtRight = true;
        varied.emplace_back("promo-at-right");
    }
    return varied;
}

// The face layouts in turn, three faces each: the raised footers (every third face) fall on every layout.
RenderedCardLayout fixtureHarderLayout(std::size_t face)
{
    constexpr std::array layouts{RenderedCardLayout::standard, RenderedCardLayout::alternate,
                                 RenderedCardLayout::condensed};
    return layouts[(face / 3) % layouts.size()];
}

const char* fixtureLayoutName(RenderedCardLayout layout)
{
    switch (layout) {
    case RenderedCardLayout::alternate:
        return "alternate";
    case RenderedCardLayout::condensed:
        return "condensed";
    case RenderedCardLayout::standard:
        break;
    }
    return "standard";
}

// Four faces in ten add a setting, one each: a binder page, a thumb over a corner, a small card in a large photo, low
// light on a sheet near the card's colour; 24 of each in the default 240.
CardPhotoSetting fixtureHarderSetting(std::size_t face)
{
    switch (face % 10) {
    case 6:
        return CardPhotoSetting::binderPage;
    case 7:
        return CardPhotoSetting::thumbOverCorner;
    case 8:
        return CardPhotoSetting::smallInLargePhoto;
    case 9:
        return CardPhotoSetting::lowLightOnSimilarSheet;
    default:
        return CardPhotoSetting::table;
    }
}

// The cards in the pockets around a binder face's own, or under a stacked one: other rendered cards of the catalog.
std::vector<Bytes> fixtureNeighbours(const FixturePlan& plan, std::size_t card, std::size_t count)
{
    std::vector<Bytes> neighbours;
    for (std::size_t index = 1; index <= count; ++index) {
        neighbours.push_back(renderCardJPEG(plan.rendered[(card + index * 211) % plan.rendered.size()].design));
    }
    return neighbours;
}

// The faces after the first 240 show a third photographer's conditions, each in turn on one face in eleven (at
// least 21 of each in the default 480); every third of them adds a second condition that goes with any other.
constexpr std::size_t harderFixtureFirstConditionFace = 240;
constexpr std::array harderFixtureConditions{
    CardPhotoSetting::hardShadow,       CardPhotoSetting::toploader,    CardPhotoSetting::gradedSlab,
    CardPhotoSetting::stackOfCards,     CardPhotoSetting::heldInHand,   CardPhotoSetting::playmat,
    CardPhotoSetting::flashHotSpot,     CardPhotoSetting::webcam,       CardPhotoSetting::defocus,
    CardPhotoSetting::barrelDistortion, CardPhotoSetting::quarterTurned};
constexpr std::array harderFixtureSecondConditions{CardPhotoSetting::hardShadow, CardPhotoSetting::playmat,
                                                   CardPhotoSetting::flashHotSpot, CardPhotoSetting::defocus,
                                                   CardPhotoSetting::barrelDistortion};

std::string fixtureUpper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::toupper(character)); });
    return text;
}

// What a grader prints on the slab's label: year and set, the card's name, its number.
std::vector<std::string> fixtureSlabLabel(const RenderedCardDesign& design, const FixtureSet& set, std::size_t face)
{
    return {fmt::format("{} {}", set.year, fixtureUpper(set.name)), fixtureUpper(design.name),
            fmt::format("#{} {}", design.number, face % 2 == 0 ? "HOLO" : "REV.FOIL"),
            fmt::format("CERT {}", 40'000'000 + face * 7'919)};
}

struct FixtureHarderScene {
    CardPhotoScene scene;
    std::vector<Bytes> neighbours;
};

FixtureHarderScene fixtureHarderScene(const FixturePlan& plan, std::size_t card, const RenderedCardDesign& design,
                                      std::size_t face)
{
    const auto seed = harderFixtureFirstSceneSeed + face;
    if (face < harderFixtureFirstConditionFace) {
        const auto setting = fixtureHarderSetting(face);
        return {harderCardPhotoScene(seed, setting),
                setting == CardPhotoSetting::binderPage ? fixtureNeighbours(plan, card, 8) : std::vector<Bytes>{}};
    }
    const auto turn = face - harderFixtureFirstConditionFace;
    const auto setting = harderFixtureConditions[turn % harderFixtureConditions.size()];
    auto scene = harderCardPhotoScene(seed, setting);
    if ((turn / harderFixtureConditions.size()) % 3 == 1) {
        auto second = harderFixtureSecondConditions[(face * 7) % harderFixtureSecondConditions.size()];
        if (second == setting) {
            second = harderFixtureSecondConditions[(face * 7 + 1) % harderFixtureSecondConditions.size()];
        }
        scene = withCardPhotoSetting(scene, seed, second);
    }
    if (scene.holder == CardPhotoHolder::gradedSlab) {
        scene.slabLabel = fixtureSlabLabel(design, plan.sets[plan.rendered[card].set], face);
    }
    return {scene, scene.stackedCards > 0 ? fixtureNeighbours(plan, card, 3) : std::vector<Bytes>{}};
}

// The card a harder face shows and how that card is printed: its face layout, where and what its bottom line prints,
// today's face; with the names of what was varied. The look is the card's own, so its catalog artwork shows it too.
// 1,013 is prime to the 2,000 cards: each card is the one of exactly one face below 2,000, and the set differs from
// the plain faces' cards.
struct FixtureHarderLook {
    std::size_t card = 0;
    RenderedCardDesign design;
    std::vector<std::string> traits;
};

FixtureHarderLook fixtureHarderLook(const FixturePlan& plan, std::size_t face)
{
    FixtureHarderLook look;
    look.card = (face * 1013 + 11) % plan.rendered.size();
    look.design = plan.rendered[look.card].design;
    look.design.layout = fixtureHarderLayout(face);
    look.traits = fixtureVaryHarderFooter(look.design, plan.sets[plan.rendered[look.card].set], face);
    std::ranges::copy(fixtureTodaysFace(look.design, face), std::back_inserter(look.traits));
    std::ranges::copy(fixtureVaryHarderIdentityPrint(look.design, face), std::back_inserter(look.traits));
    return look;
}

// Harder photos of the rendered cards, shared between the three face layouts.
void fixtureMakeHarderFaces(const std::filesystem::path& folder, const FixturePlan& plan,
                            const std::vector<CardID>& ids, std::size_t faceCount)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "photos");
    std::vector<nlohmann::json> entries(faceCount);
    recognitionFixtureParallel(faceCount, [&](std::size_t face) {
        auto [card, design, footerTraits] = fixtureHarderLook(plan, face);
        const auto [scene, neighbours] = fixtureHarderScene(plan, card, design, face);
        const auto photo = cardPhoto(renderCardJPEG(design), scene, neighbours);
        auto traits = fixtureTraitNames(cardPhotoSceneTraits(scene, photo));
        traits.insert(traits.end(), footerTraits.begin(), footerTraits.end());
        const auto file = fmt::format("photos/harder-{:04}.jpg", face);
        fixtureWrite(folder / file, photo.jpeg);
        nlohmann::json corners = nlohmann::json::array();
        for (const auto& corner : photo.corners) {
            corners.push_back({corner.x, corner.y});
        }
        entries[face] = {{"photo", file},
                         {"card_id", ids[card].rawValue()},
                         {"condition", recognitionFaceConditionName(RecognitionFaceCondition::harderPhoto)},
                         {"family", recognitionFamilyName(design.family)},
                         {"era", fixtureEraName(design.era)},
                         {"layout", fixtureLayoutName(design.layout)},
                         {"traits", traits},
                         {"corners", corners},
                         {"scene_seed", harderFixtureFirstSceneSeed + face}};
    });
    std::ofstream(folder / "truth.json") << nlohmann::json(entries).dump(1);
    std::ofstream(folder / "version") << harderFixtureVersion << "\n";
}

// The cards the kinds' faces show, each once: from a card of its own for each face, the next one that fits the
// face's kind and no earlier face shows.
std::vector<FixtureHarderLook> fixtureKindLooks(const FixturePlan& plan)
{
    std::vector<FixtureHarderLook> looks;
    std::vector<bool> shown(plan.rendered.size(), false);
    for (std::size_t face = 0; face < harderKindsMostFaces; ++face) {
        const auto kind = recognitionPhotoKind(face);
        auto card = (face * 577 + 101) % plan.rendered.size();
        for (std::size_t tried = 0; tried < plan.rendered.size(); ++tried, card = (card + 1) % plan.rendered.size()) {
            if (!shown[card] && recognitionKindFits(kind, plan.rendered[card].design)) {
                break;
            }
        }
        shown[card] = true;
        FixtureHarderLook look{.card = card, .design = plan.rendered[card].design};
        look.design.layout = fixtureHarderLayout(face);
        look.traits = recognitionKindLook(look.design, face);
        look.traits.insert(look.traits.begin(), recognitionPhotoKindName(kind));
        looks.push_back(std::move(look));
    }
    return looks;
}

void fixtureMakeHarderKindFaces(const std::filesystem::path& folder, const FixturePlan& plan,
                                const std::vector<CardID>& ids, std::size_t faceCount)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "photos");
    const auto looks = fixtureKindLooks(plan);
    faceCount = std::min(faceCount, looks.size());
    std::vector<nlohmann::json> entries(faceCount);
    recognitionFixtureParallel(faceCount, [&](std::size_t face) {
        const auto& look = looks[face];
        const auto scene = recognitionKindScene(face, harderKindsFirstSceneSeed + face);
        // Two rings of pockets round the card's.
        const auto neighbours = scene.binderPage ? fixtureNeighbours(plan, look.card, 24) : std::vector<Bytes>{};
        const auto photo = cardPhoto(renderCardJPEG(look.design), scene, neighbours);
        auto traits = fixtureTraitNames(cardPhotoSceneTraits(scene, photo));
        traits.insert(traits.end(), look.traits.begin(), look.traits.end());
        const auto file = fmt::format("photos/kind-{:04}.jpg", face);
        fixtureWrite(folder / file, photo.jpeg);
        nlohmann::json corners = nlohmann::json::array();
        for (const auto& corner : photo.corners) {
            corners.push_back({corner.x, corner.y});
        }
        entries[face] = {{"photo", file},
                         {"card_id", ids[look.card].rawValue()},
                         {"condition", recognitionFaceConditionName(RecognitionFaceCondition::harderPhoto)},
                         {"family", recognitionFamilyName(look.design.family)},
                         {"era", fixtureEraName(look.design.era)},
                         {"layout", fixtureLayoutName(look.design.layout)},
                         {"traits", traits},
                         {"corners", corners},
                         {"scene_seed", harderKindsFirstSceneSeed + face}};
    });
    std::ofstream(folder / "truth.json") << nlohmann::json(entries).dump(1);
    std::ofstream(folder / "version") << harderKindsFixtureVersion << "\n";
}

std::optional<std::string> fixtureReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<RecognitionFaceCondition> fixtureConditionNamed(const std::string& name)
{
    for (const auto condition :
         {RecognitionFaceCondition::clean, RecognitionFaceCondition::degraded, RecognitionFaceCondition::photo12MPJPEG,
          RecognitionFaceCondition::photo12MPHEIC, RecognitionFaceCondition::photo1080pJPEG,
          RecognitionFaceCondition::photo1080pHEIC, RecognitionFaceCondition::harderPhoto}) {
        if (name == recognitionFaceConditionName(condition)) {
            return condition;
        }
    }
    return std::nullopt;
}

// Four [x, y] pairs of finite numbers, or nothing.
std::optional<std::array<FramePoint, 4>> fixtureTruthCorners(const nlohmann::json& entry)
{
    const auto listed = entry.find("corners");
    if (listed == entry.end() || !listed->is_array() || listed->size() != 4) {
        return std::nullopt;
    }
    std::array<FramePoint, 4> corners;
    for (std::size_t index = 0; index < 4; ++index) {
        const auto& pair = (*listed)[index];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number()) {
            return std::nullopt;
        }
        corners[index] = {pair[0].get<double>(), pair[1].get<double>()};
        if (!std::isfinite(corners[index].x) || !std::isfinite(corners[index].y)) {
            return std::nullopt;
        }
    }
    return corners;
}

} // namespace

const char* recognitionFaceConditionName(RecognitionFaceCondition condition)
{
    switch (condition) {
    case RecognitionFaceCondition::clean:
        return "clean";
    case RecognitionFaceCondition::degraded:
        return "degraded";
    case RecognitionFaceCondition::photo12MPJPEG:
        return "photo-12MP-jpeg";
    case RecognitionFaceCondition::photo12MPHEIC:
        return "photo-12MP-heic";
    case RecognitionFaceCondition::photo1080pJPEG:
        return "photo-1080p-jpeg";
    case RecognitionFaceCondition::photo1080pHEIC:
        return "photo-1080p-heic";
    case RecognitionFaceCondition::harderPhoto:
        return "harder-photo";
    }
    return "photo";
}

const char* recognitionFaceConditionRow(RecognitionFaceCondition condition)
{
    switch (condition) {
    case RecognitionFaceCondition::clean:
        return "clean";
    case RecognitionFaceCondition::degraded:
        return "degraded";
    case RecognitionFaceCondition::harderPhoto:
        return "harder";
    default:
        return "photo";
    }
}

std::string recognitionFamilyName(CardFamily family)
{
    return std::string(toString(family));
}

std::vector<RecognitionFace> readRecognitionTruth(const std::filesystem::path& folder)
{
    std::vector<RecognitionFace> faces;
    const auto text = fixtureReadText(folder / "truth.json");
    if (!text) {
        return faces;
    }
    const auto document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_array()) {
        return faces;
    }
    const auto optionalText = [](const nlohmann::json& entry, const char* key) -> std::optional<std::string> {
        const auto found = entry.find(key);
        return found != entry.end() && found->is_string() ? std::optional(found->get<std::string>()) : std::nullopt;
    };
    std::error_code absent;
    const auto pictures = std::filesystem::is_directory(folder / "photos", absent) ? folder / "photos" : folder;
    for (const auto& entry : document) {
        if (!entry.is_object()) {
            continue;
        }
        const auto photo = optionalText(entry, "photo");
        const auto cardID = optionalText(entry, "card_id");
        if (!photo || !cardID) {
            continue;
        }
        // Pictures lie under photos/ when the folder has one, whether the entry names it or not, else beside the
        // truth; nothing outside that folder is read.
        const auto name = photo->starts_with("photos/") ? photo->substr(7) : *photo;
        const std::filesystem::path relative(name);
        if (name.empty() || relative.is_absolute() || name.find("..") != std::string::npos) {
            continue;
        }
        const auto file = pictures / relative;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            continue;
        }
        const auto condition = optionalText(entry, "condition");
        std::vector<std::string> traits;
        if (const auto listed = entry.find("traits"); listed != entry.end() && listed->is_array()) {
            for (const auto& trait : *listed) {
                if (trait.is_string()) {
                    traits.push_back(trait.get<std::string>());
                }
            }
        }
        faces.push_back({.file = file,
                         .cardID = *cardID,
                         .condition = condition ? fixtureConditionNamed(*condition) : std::nullopt,
                         .family = optionalText(entry, "family"),
                         .era = optionalText(entry, "era"),
                         .layout = optionalText(entry, "layout"),
                         .traits = std::move(traits),
                         .corners = fixtureTruthCorners(entry)});
    }
    return faces;
}

namespace {

std::filesystem::path fixtureFolder()
{
    return std::filesystem::temp_directory_path() / ("tessavane-bench-" + std::string(recognitionFixtureVersion));
}

std::vector<CardID> fixtureRenderedIDs(const std::filesystem::path& folder)
{
    std::vector<CardID> ids;
    std::ifstream listed(folder / "rendered-cards.txt");
    for (std::string line; std::getline(listed, line);) {
        ids.emplace_back(line);
    }
    return ids;
}

// The catalog as a first start installs it: every printing listed with the address of its picture, none here yet.
void fixtureMakeCatalog(const std::filesystem::path& folder, const FixturePlan& plan)
{
    std::fprintf(stderr, "making the recognition catalog in %s (a few minutes, once)\n", folder.c_str());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "no-artwork");
    std::vector<CardID> ids;
    {
        SQLiteDatabase database(folder / "no-artwork" / "catalog.sqlite");
        database.open();
        database.ensureSchema("1.0.0");
        ids = fixtureStoreCatalog(database, plan);
    }
    std::ofstream listed(folder / "rendered-cards.txt");
    for (const auto& id : ids) {
        listed << id.rawValue() << "\n";
    }
    listed.close();
    std::ofstream(folder / "catalog.done") << recognitionFixtureVersion << "\n";
}

// The same catalog with every printing's artwork downloaded and its prints made, kept beside the other once made.
RecognitionArtworkInstall fixtureArtworkRoot(const std::filesystem::path& folder, const FixturePlan& plan)
{
    const auto root = folder / "artwork";
    if (const auto done = readRecognitionArtworkStamp(root)) {
        return *done;
    }
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy_file(folder / "no-artwork" / "catalog.sqlite", root / "catalog.sqlite");
    const auto install = installRecognitionArtwork(root, fixtureArtworkCards(plan));
    writeRecognitionArtworkStamp(root, install);
    return install;
}

// The catalogs' artwork as a set's faces print their cards: plain, as the harder faces' looks, or as the kinds'.
enum class FixtureLooks { plain, harder, harderKinds };

// Drawn again whenever the looks of its faces change.
std::string fixtureArtworkFolder(FixtureLooks looks)
{
    switch (looks) {
    case FixtureLooks::harder:
        return "artwork-" + std::string(harderFixtureVersion);
    case FixtureLooks::harderKinds:
        return "artwork-" + std::string(harderKindsFixtureVersion);
    case FixtureLooks::plain:
        break;
    }
    return "artwork";
}

// The catalog with its artwork as a set's faces print their cards: the artwork of the plain catalog, the cards of
// `looks` drawn again in their own looks and printed again by the index step.
RecognitionArtworkInstall fixtureRestyledArtworkRoot(const std::filesystem::path& folder, const FixturePlan& plan,
                                                     FixtureLooks kind)
{
    const auto root = folder / fixtureArtworkFolder(kind);
    if (const auto done = readRecognitionArtworkStamp(root)) {
        return *done;
    }
    const auto base = fixtureArtworkRoot(folder, plan);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy_file(folder / "artwork" / "catalog.sqlite", root / "catalog.sqlite");
    // The pictures shared with the other catalog are linked, not copied; those drawn again replace their link.
    std::filesystem::copy(folder / "artwork" / "Images", root / "Images",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links);
    const auto ids = fixtureRenderedIDs(folder);
    std::vector<FixtureHarderLook> looks;
    if (kind == FixtureLooks::harderKinds) {
        looks = fixtureKindLooks(plan);
    } else {
        for (std::size_t face = 0; face < plan.rendered.size(); ++face) {
            looks.push_back(fixtureHarderLook(plan, face));
        }
    }
    std::vector<RecognitionArtworkCard> restyled;
    for (auto& look : looks) {
        restyled.push_back({ids[look.card], std::move(look.design)});
    }
    auto install = installRecognitionArtwork(root, restyled);
    install.cards = base.cards;
    writeRecognitionArtworkStamp(root, install);
    return install;
}

// The storage root of the row asked for, the catalog made first when it is not there; with artwork, drawn as the
// `looks` of a set's faces print their cards.
RecognitionFixture fixtureCatalog(RecognitionArtwork artwork, FixtureLooks looks)
{
    const auto folder = fixtureFolder();
    std::optional<FixturePlan> plan;
    if (!std::filesystem::exists(folder / "catalog.done")) {
        AppLogger::setStandardErrorEnabled(false);
        plan = fixturePlan();
        fixtureMakeCatalog(folder, *plan);
    }
    RecognitionFixture fixture;
    fixture.storageRoot =
        folder / (artwork == RecognitionArtwork::everyCard ? fixtureArtworkFolder(looks) : "no-artwork");
    fixture.databaseFile = fixture.storageRoot / "catalog.sqlite";
    if (artwork == RecognitionArtwork::everyCard) {
        if (!std::filesystem::exists(fixture.storageRoot / "artwork.done") && !plan) {
            AppLogger::setStandardErrorEnabled(false);
            plan = fixturePlan();
        }
        const auto& drawn = plan ? *plan : FixturePlan{};
        fixture.artwork = looks == FixtureLooks::plain ? fixtureArtworkRoot(folder, drawn)
                                                       : fixtureRestyledArtworkRoot(folder, drawn, looks);
    }
    return fixture;
}

} // namespace

namespace {

// The faces drawn into `version`'s own folder beside the catalog, drawn again by `make` when its version differs or
// holds fewer than `faceCount`: runs of trees at another version share the temporary directory and would otherwise
// render their faces over these while they are read.
std::vector<RecognitionFace> fixtureVersionedFaces(
    std::string_view version, std::size_t faceCount, const char* what,
    const std::function<void(const std::filesystem::path&, const FixturePlan&, const std::vector<CardID>&)>& make)
{
    const auto catalogFolder = fixtureFolder();
    const auto folder = catalogFolder / std::string(version);
    const auto drawn = fixtureReadText(folder / "version");
    auto faces = readRecognitionTruth(folder);
    if (!drawn || *drawn != std::string(version) + "\n" || faces.size() < faceCount) {
        std::fprintf(stderr, "rendering %zu %s\n", faceCount, what);
        make(folder, fixturePlan(), fixtureRenderedIDs(catalogFolder));
        faces = readRecognitionTruth(folder);
    }
    faces.resize(std::min(faces.size(), faceCount));
    return faces;
}

} // namespace

RecognitionFixture harderRecognitionFixture(std::size_t faceCount, RecognitionArtwork artwork)
{
    auto fixture = fixtureCatalog(artwork, FixtureLooks::harder);
    fixture.faces = fixtureVersionedFaces(harderFixtureVersion, faceCount, "harder recognition faces",
                                          [&](const auto& folder, const auto& plan, const auto& ids) {
                                              fixtureMakeHarderFaces(folder, plan, ids, faceCount);
                                          });
    return fixture;
}

RecognitionFixture recognitionFixture(std::size_t faceCount, RecognitionArtwork artwork)
{
    auto fixture = fixtureCatalog(artwork, FixtureLooks::plain);
    const auto folder = fixtureFolder();
    auto faces = readRecognitionTruth(folder);
    if (faces.size() < faceCount) {
        AppLogger::setStandardErrorEnabled(false);
        std::fprintf(stderr, "rendering %zu recognition faces\n", faceCount);
        fixtureMakeFaces(folder, fixturePlan(), fixtureRenderedIDs(folder), faceCount);
        faces = readRecognitionTruth(folder);
    }
    faces.resize(std::min(faces.size(), faceCount));
    fixture.faces = std::move(faces);
    return fixture;
}

RecognitionFixture harderKindsRecognitionFixture(std::size_t faceCount, RecognitionArtwork artwork)
{
    auto fixture = fixtureCatalog(artwork, FixtureLooks::harderKinds);
    faceCount = std::min(faceCount, harderKindsMostFaces);
    fixture.faces = fixtureVersionedFaces(harderKindsFixtureVersion, faceCount,
                                          "harder recognition faces of the kinds unseen photos show",
                                          [&](const auto& folder, const auto& plan, const auto& ids) {
                                              fixtureMakeHarderKindFaces(folder, plan, ids, faceCount);
                                          });
    return fixture;
}

} // namespace tessavane::bench
