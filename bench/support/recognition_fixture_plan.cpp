/*
 * Builds the fixed plan of a generated card catalog in memory: series and sets, then promotional
 * sets that fill the remaining card count, then the rendered cards with their set, number and
 * footer. The steps share one FixturePlan and refer to its series and sets by position, so they
 * must run in the order fixturePlan calls them. Sizes come from tables and arithmetic and designs
 * from seeds based on the card's index. fixturePrintIdentity turns a set and a number into the
 * footer and the local id under which renderedAt lists the card.
 */
#include "recognition_fixture_plan.h"

#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/catalog/catalog_store.h"
#include "support/rendered_cards/rendered_card_design.h"
#include "support/rendered_cards/rendered_card_random.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <map>
#include <string_view>

namespace tessavane::bench {
namespace {

// Paired by position with the totals below: SVI has 198, PAL 193. The position also decides the
// set's id, name, regulation mark and year in fixtureAddSets.
constexpr std::array<std::string_view, 24> fixtureScarletVioletCodes{
    "SVI", "PAL", "OBF", "MEW", "PAR", "PAF", "TEF", "TWM", "SFA", "SCR", "SSP", "PRE",
    "JTG", "DRI", "BLK", "WHF", "MEG", "PFL", "ASC", "RSV", "CLV", "DUN", "ORB", "TDR"};
constexpr std::array<int, 24> fixtureScarletVioletTotals{198, 193, 197, 165, 182, 91, 162, 167, 64,  142, 191, 131,
                                                         159, 182, 86,  86,  132, 94, 180, 120, 150, 110, 175, 140};
constexpr std::array<std::string_view, 20> fixtureSwordShieldCodes{"SSH", "RCL", "DAA", "CPA", "VIV", "BST", "CRE",
                                                                   "EVS", "FST", "BRS", "ASR", "PGO", "LOR", "SIT",
                                                                   "CRZ", "SHF", "CEL", "CHP", "RSR", "SWV"};
// Positions 9 to 12 (BRS, ASR, PGO, LOR) get a trainer gallery in fixtureAddSets, so reordering
// moves the galleries as well.
constexpr std::array<int, 20> fixtureSwordShieldTotals{202, 192, 189, 73,  185, 163, 198, 203, 264, 172,
                                                       189, 78,  196, 195, 159, 72,  25,  73,  110, 150};
constexpr std::array<std::string_view, 10> fixtureClassicSeriesNames{
    "Base",          "Neo", "EX",         "Diamond & Pearl", "Platinum", "HeartGold & SoulSilver",
    "Black & White", "XY",  "Sun & Moon", "Call of Legends"};
// The first letter of each older series' codes.
constexpr std::array<char, 10> fixtureClassicCodeLetters{'B', 'N', 'E', 'D', 'P', 'H', 'W', 'X', 'S', 'C'};
constexpr std::array<std::string_view, 8> fixtureSetWords{"Legends", "Storm", "Origins", "Rising",
                                                          "Crown",   "Tides", "Shadows", "Frontier"};

// ---- The plan: sets, and which slot of which set each rendered card takes ----

// Older sets carry two-character codes, as the catalog lists them: most a letter and a digit ("N1"), the last two
// of each series two letters ("NL").
std::string fixtureClassicCode(std::size_t series, std::size_t index)
{
    // Series 1 gives N1 to N6, then NL and NT. An index above 7 would give NT again, so a ninth
    // set would share its code.
    const char letter = fixtureClassicCodeLetters[series];
    return index < 6 ? fmt::format("{}{}", letter, index + 1) : fmt::format("{}{}", letter, index == 6 ? 'L' : 'T');
}

// Leaves the series at positions 0 (Scarlet & Violet), 1 (Sword & Shield) and 2 to 11 (older
// ones). fixtureAddPromos and fixturePrintIdentity write such positions as plain numbers, so a
// series inserted earlier would shift them.
void fixtureAddSets(FixturePlan& plan)
{
    plan.series.push_back({"sv", "Scarlet & Violet"});
    for (std::size_t index = 0; index < fixtureScarletVioletCodes.size(); ++index) {
        // Index 8 gives sv09, "Scarlet & Violet Legends 2", with 64 printed, 64 + 8 = 72 cards,
        // mark H and year 2024. The trailing number keeps names apart once the eight words recur.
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
        // Index 9 has 172 printed and 172 + 17 = 189 cards. Its thirty gallery cards are not part
        // of cardCount; fixtureAddPromos counts them separately.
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
            // The remainder keeps totals between 60 and 154. Series 1, index 2: (37 + 106) % 95 =
            // 48, so 108 printed and 108 + 5 = 113 cards.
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
    // The subtraction is unsigned, so the sets so far must not hold more than
    // recognitionFixtureCatalogCards, or it wraps to a huge number. Enlarging a set above shrinks
    // the promotional ones by as much.
    const std::size_t missing = recognitionFixtureCatalogCards - cards;
    const std::array<std::pair<std::size_t, std::string_view>, 3> promos{
        {{0, "Scarlet & Violet Promos"}, {1, "Sword & Shield Promos"}, {2, "Wizards Promos"}}};
    for (std::size_t index = 0; index < promos.size(); ++index) {
        // The first set takes the remainder, so the shares add up exactly: 11 missing cards would
        // split into 5, 3 and 3.
        const auto share = missing / promos.size() + (index == 0 ? missing % promos.size() : 0);
        plan.sets.push_back({.id = fmt::format("promo{}", index + 1),
                             .name = std::string(promos[index].second),
                             .series = promos[index].first,
                             .style = FixtureSetStyle::promo,
                             .cardCount = static_cast<int>(share),
                             .year = 2010});
    }
}

} // namespace

// Printed as it appears in the footer; the era decides padding and prefix.
void fixturePrintIdentity(FixtureRenderedCard& card, const FixtureSet& set, int number, bool gallery)
{
    // Overwrites the identity of a design already drawn and sets card.localID to match; card.set
    // is left to the caller. Outside the gallery, Scarlet & Violet, Sword & Shield and classic
    // sets must carry a printed total, as it is dereferenced below.
    auto& design = card.design;
    design.copyrightYear = set.year;
    design.regulationMark = set.regulationMark.empty() ? std::nullopt : std::optional(set.regulationMark);
    design.setCode.reset();
    design.language.reset();
    // Tested before the style, because gallery cards have a numbering of their own whatever the
    // set's total: number 7 becomes TG07 with the total TG30.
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
        // The one style whose local id differs from the printed number: 7 is printed 007 but kept
        // as 7, so a lookup in renderedAt needs the unpadded form.
        card.localID = std::to_string(number);
        break;
    default:
        design.number = std::to_string(number);
        design.total = std::to_string(*set.printedTotal);
        card.localID = design.number;
        break;
    }
}

namespace {

CardFamily fixtureRenderedFamily(std::size_t index)
{
    // The family holds for a block of twenty cards and repeats after 200: 140 Pokémon, 40
    // trainers, 20 energies. Index 365 lies in block 18, share 8, so it is a trainer.
    const auto share = (index / 20) % 10;
    return share < 7 ? CardFamily::pokemon : share < 9 ? CardFamily::trainer : CardFamily::energy;
}

RenderedCardFooterEra fixtureRenderedEra(std::size_t index)
{
    // Eras change within a block of twenty, so each family meets each era. Index 365 has slot 5
    // and is Scarlet & Violet.
    const auto slot = index % 20;
    return slot < 7    ? RenderedCardFooterEra::scarletViolet
           : slot < 12 ? RenderedCardFooterEra::swordShield
           : slot < 13 ? RenderedCardFooterEra::trainerGallery
                       : RenderedCardFooterEra::classic;
}

// Needs the promotional sets in the plan: with none in series 1, the position looked up below
// would be one past the last set. Further classic, Scarlet & Violet or Sword & Shield sets added
// before this step would change which set and number the cards get.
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
        // Separate from the chain above, since a set with a gallery belongs to two lists: BRS
        // takes Sword & Shield cards and gallery cards.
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
        // The seed depends on the index alone, so raising the number of cards leaves the earlier
        // designs as they were.
        const auto seed = recognitionFixtureFirstDesignSeed + index;
        FixtureRenderedCard card{.design = withRenderedNameSuffix(renderedCardDesign(seed, family, era), seed)};
        const bool basicEnergy = card.design.classLine == "Basic Energy";
        if (basicEnergy && era == RenderedCardFooterEra::scarletViolet &&
            basicEnergies < plan.sets[basicEnergySet].cardCount) {
            // Numbers run from 001 to 060 in the order the cards come. Once the set is full,
            // further basic energies take an ordinary Scarlet & Violet slot in the last branch.
            card.set = basicEnergySet;
            fixturePrintIdentity(card, plan.sets[basicEnergySet], ++basicEnergies, false);
        } else if (era == RenderedCardFooterEra::swordShield && family == CardFamily::pokemon &&
                   swordShieldPokemon++ % 2 == 1) {
            // The counter is read before it grows, and only for Sword & Shield Pokémon, so the
            // second, fourth and sixth come here while the first, third and fifth go to the main
            // sets.
            card.set = swordShieldPromoSet;
            // Steps of three carry the promos through the regulation marks: the 33rd is number 99
            // with D, the 34th is 102 with E, the 67th is 201 with F.
            fixturePrintIdentity(card, plan.sets[swordShieldPromoSet], ++swordShieldPromos * 3, false);
        } else {
            const auto& sets = setsOfEra[era];
            // The map starts an unseen era at zero. Cards go round the era's sets in turn and slot
            // counts the finished rounds: order 50 over 24 sets gives set 2, slot 2.
            const auto order = placed[era]++;
            card.set = sets[order % sets.size()];
            const auto slot = order / sets.size();
            const bool gallery = era == RenderedCardFooterEra::trainerGallery;
            const auto total = static_cast<std::size_t>(gallery ? 30 : *plan.sets[card.set].printedTotal);
            // 7919 is a prime above every total, so slots below the total get different numbers.
            const int number = 1 + static_cast<int>((slot * 7919 + card.set) % total);
            // Set 2 and slot 2 with a total of 197 give 1 + 15840 % 197 = 81. Adding card.set
            // staggers the sets: in slot 0, set 0 gets number 1 and set 1 gets number 2.
            fixturePrintIdentity(card, plan.sets[card.set], number, gallery);
        }
        // The size before the push is the position the card will take, and its local id must be
        // read before the move. A repeated pair would point the entry at the later card.
        plan.renderedAt[{card.set, card.localID}] = plan.rendered.size();
        plan.rendered.push_back(std::move(card));
    }
}

// Trainer kits of the older series and one set of Pokémon with moves of their own, after every other set: the
// rendered cards and the other sets' printings stay as they are.
void fixtureAddKitsAndOwnMoves(FixturePlan& plan)
{
    // These sets have the classic style, so adding them before fixtureAddRenderedCards would bring
    // them into its rotation.
    plan.series.push_back({"tk", "Trainer Kits"});
    for (std::size_t kit = 0; kit < fixtureTrainerKits; ++kit) {
        // Two kits share a number: kits 0 and 1 are "Trainer Kit 1 (Left)" and "Trainer Kit 1
        // (Right)", kit 13 is "Trainer Kit 7 (Right)".
        plan.sets.push_back({.id = fmt::format("tk{}", kit + 1),
                             .name = fmt::format("Trainer Kit {} ({})", kit / 2 + 1, kit % 2 == 0 ? "Left" : "Right"),
                             .series = plan.series.size() - 1,
                             .style = FixtureSetStyle::classic,
                             .printedTotal = fixtureTrainerKitCards,
                             .cardCount = fixtureTrainerKitCards,
                             .year = 2004 + static_cast<int>(kit),
                             .trainerKit = true});
    }
    // The last series of the older ones.
    plan.sets.push_back({.id = "own1",
                         .name = "Call of Legends Hidden Moves",
                         .series = plan.series.size() - 2,
                         .style = FixtureSetStyle::classic,
                         .printedTotal = fixtureOwnMoveCards,
                         .cardCount = fixtureOwnMoveCards,
                         .year = 2011,
                         .ownMoves = true});
}

} // namespace

FixturePlan fixturePlan()
{
    FixturePlan plan;
    fixtureAddSets(plan);
    fixtureAddPromos(plan);
    fixtureAddRenderedCards(plan);
    return plan;
}

FixturePlan fixtureNamesakePlan()
{
    // Positions and renderedAt entries of the plain plan stay valid here. The additions come on
    // top of its card count: 14 * 30 + 40 = 460 cards.
    auto plan = fixturePlan();
    fixtureAddKitsAndOwnMoves(plan);
    return plan;
}

} // namespace tessavane::bench
