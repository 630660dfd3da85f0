/*
 * Builds card designs from fixed tables and a seed, and derives from a design the text a reader
 * should find on it. The family picks which filler sets the name, type and body from one shared
 * random stream; the illustrator and artwork seed are drawn from the same stream afterwards. The
 * footer is computed from the seed itself, which is what keeps printed identities distinct over a
 * run of seeds. A name suffix is a separate later step, so the expected text has to be taken from
 * the design after it.
 */
#include "support/rendered_cards/rendered_card_design.h"

#include "support/rendered_cards/rendered_card_random.h"

#include <array>
#include <fmt/format.h>
#include <string_view>

namespace tessavane {
namespace {

// The views point at string literals, so entries can be copied freely; hp is the base that
// fillRenderedPokemon raises.
struct RenderedPokemonEntry {
    std::string_view name;
    std::string_view type;
    std::string_view stage;
    int hp;
};

// Rows are picked by position through the random stream, so adding, removing or reordering one
// changes which card a seed gives. A type used here needs a row in renderedTypeMatchups, or the
// card gets neither weakness nor resistance.
constexpr std::array renderedPokemonTable{
    RenderedPokemonEntry{"Bulbasaur", "Grass", "Basic", 70},
    RenderedPokemonEntry{"Ivysaur", "Grass", "Stage 1", 100},
    RenderedPokemonEntry{"Venusaur", "Grass", "Stage 2", 160},
    RenderedPokemonEntry{"Sprigatito", "Grass", "Basic", 70},
    RenderedPokemonEntry{"Charmander", "Fire", "Basic", 70},
    RenderedPokemonEntry{"Charmeleon", "Fire", "Stage 1", 90},
    RenderedPokemonEntry{"Charizard ex", "Fire", "Stage 2", 330},
    RenderedPokemonEntry{"Fuecoco", "Fire", "Basic", 80},
    RenderedPokemonEntry{"Squirtle", "Water", "Basic", 60},
    RenderedPokemonEntry{"Wartortle", "Water", "Stage 1", 90},
    RenderedPokemonEntry{"Blastoise", "Water", "Stage 2", 170},
    RenderedPokemonEntry{"Quaxly", "Water", "Basic", 60},
    RenderedPokemonEntry{"Pikachu", "Lightning", "Basic", 60},
    RenderedPokemonEntry{"Raichu", "Lightning", "Stage 1", 120},
    RenderedPokemonEntry{"Miraidon ex", "Lightning", "Basic", 220},
    RenderedPokemonEntry{"Abra", "Psychic", "Basic", 50},
    RenderedPokemonEntry{"Kadabra", "Psychic", "Stage 1", 80},
    RenderedPokemonEntry{"Gardevoir ex", "Psychic", "Stage 2", 310},
    RenderedPokemonEntry{"Machop", "Fighting", "Basic", 70},
    RenderedPokemonEntry{"Lucario", "Fighting", "Stage 1", 130},
    RenderedPokemonEntry{"Zorua", "Darkness", "Basic", 70},
    RenderedPokemonEntry{"Umbreon", "Darkness", "Stage 1", 110},
    RenderedPokemonEntry{"Beldum", "Metal", "Basic", 60},
    RenderedPokemonEntry{"Metang", "Metal", "Stage 1", 90},
    RenderedPokemonEntry{"Dratini", "Dragon", "Basic", 70},
    RenderedPokemonEntry{"Eevee", "Colorless", "Basic", 60},
    RenderedPokemonEntry{"Snorlax", "Colorless", "Basic", 150},
};

struct RenderedTypeMatchup {
    std::string_view type;
    std::string_view weakness;
    std::string_view resistance;
};

// An empty string means the card prints none: Dragon ends up with neither, Metal with Fire and
// Grass.
constexpr std::array renderedTypeMatchups{
    RenderedTypeMatchup{"Grass", "Fire", ""},       RenderedTypeMatchup{"Fire", "Water", ""},
    RenderedTypeMatchup{"Water", "Lightning", ""},  RenderedTypeMatchup{"Lightning", "Fighting", "Metal"},
    RenderedTypeMatchup{"Psychic", "Darkness", ""}, RenderedTypeMatchup{"Fighting", "Psychic", ""},
    RenderedTypeMatchup{"Darkness", "Grass", ""},   RenderedTypeMatchup{"Metal", "Fire", "Grass"},
    RenderedTypeMatchup{"Dragon", "", ""},          RenderedTypeMatchup{"Colorless", "Fighting", ""},
};

// Const rather than constexpr, as is the ability table, because the entries own std::string
// members. They are therefore built at program start, and no static initializer in another source
// file can count on them. At least two different names are needed, since fillRenderedPokemon draws
// until its attacks differ.
const std::array renderedAttackTable{
    RenderedCardAttack{"Tackle", "10", 1, ""},
    RenderedCardAttack{"Gnaw", "20", 1, ""},
    RenderedCardAttack{"Quick Attack", "10+", 1, "Flip a coin. If heads, this attack does 20 more damage."},
    RenderedCardAttack{"Ember", "30", 2, "Discard an Energy from this Pokémon."},
    RenderedCardAttack{"Water Gun", "20", 1, ""},
    RenderedCardAttack{"Vine Whip", "30", 2, ""},
    RenderedCardAttack{"Thunder Shock", "20", 2, "Flip a coin. If heads, the Defending Pokémon is now Paralyzed."},
    RenderedCardAttack{"Psybeam", "30", 2, "The Defending Pokémon is now Confused."},
    RenderedCardAttack{"Headbutt", "40", 2, ""},
    RenderedCardAttack{"Double Kick", "30×", 2, "Flip 2 coins. This attack does 30 damage for each heads."},
    RenderedCardAttack{"Body Slam", "60", 3, ""},
    RenderedCardAttack{"Slash", "50", 2, ""},
    RenderedCardAttack{"Flamethrower", "120", 3, "Discard an Energy from this Pokémon."},
    RenderedCardAttack{"Hydro Pump", "90+", 3, "This attack does 20 more damage for each Energy on this Pokémon."},
    RenderedCardAttack{"Iron Tail", "100", 3, ""},
    RenderedCardAttack{"Solar Beam", "120", 4, ""},
    RenderedCardAttack{"Growl", "", 1, "During your opponent's next turn, its attacks do 20 less damage."},
};

const std::array renderedAbilityTable{
    RenderedCardAbility{"Quick Charge", "Once during your turn, you may draw a card."},
    RenderedCardAbility{"Energy Flow", "Once during your turn, you may move an Energy between your Pokémon."},
    RenderedCardAbility{"Gleaming Veil", "Prevent all effects of attacks done to this Pokémon."},
    RenderedCardAbility{"Calm Mind", "Once during your turn, you may heal 30 damage from this Pokémon."},
};

struct RenderedTrainerEntry {
    std::string_view name;
    CardClass cardClass;
    std::string_view rule;
};

constexpr std::array renderedTrainerTable{
    RenderedTrainerEntry{"Professor's Research", CardClass::supporter, "Discard your hand and draw 7 cards."},
    RenderedTrainerEntry{"Boss's Orders", CardClass::supporter,
                         "Switch 1 of your opponent's Benched Pokémon with their Active Pokémon."},
    RenderedTrainerEntry{"Nemona", CardClass::supporter, "Draw 3 cards."},
    RenderedTrainerEntry{"Arven", CardClass::supporter,
                         "Search your deck for an Item card and a Pokémon Tool card, reveal them, and put them into "
                         "your hand. Then, shuffle your deck."},
    RenderedTrainerEntry{"Ultra Ball", CardClass::item,
                         "Discard 2 cards from your hand. Then search your deck for a Pokémon and put it into your "
                         "hand. Shuffle your deck afterward."},
    RenderedTrainerEntry{"Nest Ball", CardClass::item,
                         "Search your deck for a Basic Pokémon and put it onto your Bench. Then, shuffle your deck."},
    RenderedTrainerEntry{"Switch", CardClass::item, "Switch your Active Pokémon with 1 of your Benched Pokémon."},
    RenderedTrainerEntry{"Potion", CardClass::item, "Heal 30 damage from 1 of your Pokémon."},
    RenderedTrainerEntry{"Artazon", CardClass::stadium,
                         "Once during each player's turn, that player may put a Basic Pokémon from their deck onto "
                         "their Bench."},
    RenderedTrainerEntry{"Mesagoza", CardClass::stadium,
                         "Once during each player's turn, that player may flip a coin. If heads, they may put a "
                         "Pokémon from their deck into their hand."},
    RenderedTrainerEntry{"Rescue Board", CardClass::pokemonTool,
                         "The Pokémon this card is attached to retreats for 1 less Energy."},
    RenderedTrainerEntry{"Bravery Charm", CardClass::pokemonTool,
                         "The Basic Pokémon this card is attached to gets +50 HP."},
};

// Each entry serves twice: as the card's type and, with " Energy" after it, as its name.
constexpr std::array<std::string_view, 8> renderedBasicEnergyTypes{"Grass",   "Fire",     "Water",    "Lightning",
                                                                   "Psychic", "Fighting", "Darkness", "Metal"};

struct RenderedSpecialEnergyEntry {
    std::string_view name;
    std::string_view rule;
};

constexpr std::array renderedSpecialEnergyTable{
    RenderedSpecialEnergyEntry{"Double Turbo Energy",
                               "As long as this card is attached to a Pokémon, it provides 2 Colorless Energy. "
                               "Attacks of that Pokémon do 20 less damage."},
    RenderedSpecialEnergyEntry{"Jet Energy", "When you attach this card from your hand to a Benched Pokémon, switch "
                                             "that Pokémon with your Active Pokémon."},
    RenderedSpecialEnergyEntry{"Gift Energy", "If the Pokémon this card is attached to is Knocked Out, draw cards "
                                              "until you have 7 cards in your hand."},
    RenderedSpecialEnergyEntry{"Therapeutic Energy",
                               "The Pokémon this card is attached to recovers from being Asleep, Confused or "
                               "Paralyzed."},
};

constexpr std::array<std::string_view, 8> renderedIllustratorTable{
    "Mira Okada", "Tomas Reyes", "Aiko Sato", "Lena Fischer", "Kenji Mori", "Paulo Santos", "Ines Duval", "Ravi Nair"};

// A set as the footer shows it; the code is empty where the era prints none.
struct RenderedSetEntry {
    std::string_view code;
    // The highest number the set can give. It must be above zero, because renderedNumberOf takes a
    // remainder by it.
    int total;
    std::string_view regulationMark;
    int year;
};

constexpr std::array renderedScarletVioletSets{
    RenderedSetEntry{"SVI", 198, "G", 2023}, RenderedSetEntry{"PAL", 193, "G", 2023},
    RenderedSetEntry{"OBF", 197, "G", 2023}, RenderedSetEntry{"MEW", 165, "G", 2023},
    RenderedSetEntry{"PAR", 182, "G", 2023}, RenderedSetEntry{"TEF", 162, "H", 2024},
    RenderedSetEntry{"TWM", 167, "H", 2024}, RenderedSetEntry{"SFA", 64, "H", 2024},
};

// With no code printed, number and total alone identify a card. The totals here are all different,
// so cards from two of these sets cannot print the same line; a new row should keep that true.
constexpr std::array renderedSwordShieldSets{
    RenderedSetEntry{"", 202, "D", 2020}, RenderedSetEntry{"", 192, "D", 2020}, RenderedSetEntry{"", 189, "D", 2020},
    RenderedSetEntry{"", 185, "D", 2020}, RenderedSetEntry{"", 163, "E", 2021}, RenderedSetEntry{"", 198, "E", 2021},
    RenderedSetEntry{"", 203, "E", 2021}, RenderedSetEntry{"", 264, "E", 2021}, RenderedSetEntry{"", 172, "F", 2022},
};

// Four sets each printed a gallery of thirty.
constexpr std::array renderedTrainerGallerySets{
    RenderedSetEntry{"", 30, "F", 2022},
    RenderedSetEntry{"", 30, "F", 2022},
    RenderedSetEntry{"", 30, "F", 2022},
    RenderedSetEntry{"", 30, "F", 2022},
};

// The totals differ here too, for the same reason; the empty regulation mark becomes an absent one
// in the footer.
constexpr std::array renderedClassicSets{
    RenderedSetEntry{"", 102, "", 1999}, RenderedSetEntry{"", 64, "", 1999},  RenderedSetEntry{"", 62, "", 1999},
    RenderedSetEntry{"", 130, "", 2000}, RenderedSetEntry{"", 105, "", 2000},
};

// Scarlet & Violet basic energies come from their own set, numbered without a total.
constexpr RenderedSetEntry renderedBasicEnergySet{"SVE", 40, "", 2023};

// A multiplier prime to every total: seeds below the total give different numbers.
int renderedNumberOf(std::uint64_t seed, int total)
{
    // The remainder runs from 0 to total - 1, so the result runs from 1 to total. With a total of
    // 198, seed 0 gives 1, seed 1 gives 198 (7919 % 198 is 197) and seed 2 gives 197.
    return 1 + static_cast<int>((seed * 7919) % static_cast<std::uint64_t>(total));
}

// The tables write "not printed" as an empty string, while a design writes it as an absent value,
// which the footer line tests for.
std::optional<std::string> renderedOptionalText(std::string_view text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// The same seed picks the set and the number within it. Seed 9 among the eight Scarlet & Violet
// sets takes row 1, PAL with 193 cards, and number 55. Seeds that share a set differ by a multiple
// of the row count and still get different numbers while they stay below its total.
template <typename Sets> RenderedSetEntry renderedSetOf(const Sets& sets, std::uint64_t seed, int& number)
{
    const auto& set = sets[seed % sets.size()];
    number = renderedNumberOf(seed, set.total);
    return set;
}

// Works from the seed and not from the random stream, so changes to the body's draws leave the
// printed identity alone. The first switch chooses the set and number, the second formats them for
// the era.
void fillRenderedFooter(RenderedCardDesign& design, std::uint64_t seed, bool basicEnergy)
{
    int number = 1;
    RenderedSetEntry set{};
    switch (design.era) {
    case RenderedCardFooterEra::scarletViolet:
        // Only this era has a separate set for basic energies; in the others they are numbered
        // like any other card.
        if (basicEnergy) {
            set = renderedBasicEnergySet;
            number = renderedNumberOf(seed, set.total);
        } else {
            set = renderedSetOf(renderedScarletVioletSets, seed, number);
        }
        break;
    case RenderedCardFooterEra::swordShield:
        set = renderedSetOf(renderedSwordShieldSets, seed, number);
        break;
    case RenderedCardFooterEra::trainerGallery:
        // The four rows are equal, so the number alone tells gallery cards apart, and it starts to
        // repeat once seeds reach 30.
        set = renderedSetOf(renderedTrainerGallerySets, seed, number);
        break;
    case RenderedCardFooterEra::classic:
        set = renderedSetOf(renderedClassicSets, seed, number);
        break;
    }
    design.copyrightYear = set.year;
    design.regulationMark = renderedOptionalText(set.regulationMark);
    design.setCode = renderedOptionalText(set.code);
    // The language is printed only along with a set code, so eras without codes get neither.
    design.language = design.setCode ? std::optional<std::string>("EN") : std::nullopt;
    switch (design.era) {
    case RenderedCardFooterEra::scarletViolet:
    case RenderedCardFooterEra::swordShield:
        // Padded to three digits: seed 1 in Sword & Shield gives "048/192". The gallery pads to
        // two digits after "TG", as in "TG28/TG30" for seed 3, and classic does not pad, as in
        // "29/62" for seed 2.
        design.number = fmt::format("{:03}", number);
        design.total = fmt::format("{:03}", set.total);
        break;
    case RenderedCardFooterEra::trainerGallery:
        design.number = fmt::format("TG{:02}", number);
        design.total = fmt::format("TG{:02}", set.total);
        break;
    case RenderedCardFooterEra::classic:
        design.number = std::to_string(number);
        design.total = std::to_string(set.total);
        break;
    }
    // The total was needed to choose and format the number, and is dropped only now: seed 3 prints
    // "SVE EN 038" with nothing after it.
    if (basicEnergy && design.era == RenderedCardFooterEra::scarletViolet) {
        design.total.reset();
    }
}

// The order of the draws is part of the result: one more or one fewer shifts every later value,
// including the illustrator and the artwork seed drawn by the caller.
void fillRenderedPokemon(RenderedCardDesign& design, RenderedCardRandom& random)
{
    const auto& entry = random.pick(renderedPokemonTable);
    design.name = entry.name;
    design.type = entry.type;
    design.stage = std::string(entry.stage);
    // Added in tens, so the HP stays a multiple of ten like the table's.
    design.hp = entry.hp + 10 * static_cast<int>(random.below(3));
    for (const auto& matchup : renderedTypeMatchups) {
        if (matchup.type == entry.type) {
            design.weakness = renderedOptionalText(matchup.weakness);
            design.resistance = renderedOptionalText(matchup.resistance);
        }
    }
    design.retreat = 1 + static_cast<int>(random.below(3));
    if (random.chance(30)) {
        design.ability = random.pick(renderedAbilityTable);
    }
    // An ability leaves room for one attack. In that case the count is not drawn at all, so the
    // stream moves on by one value less.
    const std::size_t attackCount = design.ability ? 1 : 1 + random.below(2);
    while (design.attacks.size() < attackCount) {
        const auto& attack = random.pick(renderedAttackTable);
        // Comparing with the first attack is enough because a card has at most two. A repeated
        // name is thrown away and drawn again.
        if (design.attacks.empty() || design.attacks.front().name != attack.name) {
            design.attacks.push_back(attack);
        }
    }
}

// Stage, HP, weakness and attacks stay unset. The type is filled in all the same, because it tints
// the card.
void fillRenderedTrainer(RenderedCardDesign& design, RenderedCardRandom& random)
{
    const auto& entry = random.pick(renderedTrainerTable);
    design.name = entry.name;
    design.type = "Colorless";
    design.classLine = cardClassDisplayName(entry.cardClass);
    design.ruleText = entry.rule;
}

// Returns whether the energy is a basic one, which the footer needs for its set and total. A basic
// energy has no rule text; a special one takes its rule from the table and counts as Colorless.
bool fillRenderedEnergy(RenderedCardDesign& design, RenderedCardRandom& random)
{
    if (random.chance(65)) {
        design.type = random.pick(renderedBasicEnergyTypes);
        design.name = design.type + " Energy";
        design.classLine = cardClassDisplayName(CardClass::basicEnergy);
        return true;
    }
    const auto& entry = random.pick(renderedSpecialEnergyTable);
    design.name = entry.name;
    design.type = "Colorless";
    design.classLine = cardClassDisplayName(CardClass::specialEnergy);
    design.ruleText = entry.rule;
    return false;
}

} // namespace

RenderedCardDesign renderedCardDesign(std::uint64_t seed, CardFamily family, RenderedCardFooterEra era)
{
    RenderedCardDesign design;
    // An unknown family is stored as Pokémon, so the design never reports an unknown one.
    design.family = family == CardFamily::unknown ? CardFamily::pokemon : family;
    design.era = era;
    // Four eras with values 0 to 3 fit between the multiples of four, so each pair of seed and era
    // starts its own stream: seed 2 in classic adds 11, seed 3 in Scarlet & Violet adds 12. A
    // fifth era would need a larger factor.
    RenderedCardRandom random(seed * 4 + static_cast<std::uint64_t>(era) + 0x5EED);
    bool basicEnergy = false;
    switch (design.family) {
    case CardFamily::trainer:
        fillRenderedTrainer(design, random);
        break;
    case CardFamily::energy:
        basicEnergy = fillRenderedEnergy(design, random);
        break;
    default:
        fillRenderedPokemon(design, random);
        break;
    }
    design.illustrator = random.pick(renderedIllustratorTable);
    design.artworkSeed = random.next();
    fillRenderedFooter(design, seed, basicEnergy);
    return design;
}

RenderedCardDesign withRenderedNameSuffix(RenderedCardDesign design, std::uint64_t seed)
{
    constexpr std::uint64_t everyFifth = 5;
    // Seeds 2, 7, 12 and so on get a suffix. A name that already ends in " ex" is left alone in
    // every era, since its table HP already belongs to that name.
    if (design.family != CardFamily::pokemon || seed % everyFifth != 2 || design.name.ends_with(" ex")) {
        return design;
    }
    struct Suffix {
        std::string_view text;
        int extraHP;
    };
    static constexpr std::array<Suffix, 3> swordShield{{{"V", 120}, {"VMAX", 200}, {"VSTAR", 160}}};
    static constexpr std::array<Suffix, 3> classic{{{"GX", 110}, {"EX", 100}, {"BREAK", 60}}};
    // The remainder by five is 2 for every seed that gets here, so the quotient makes the choice:
    // seeds 2, 7 and 12 give 0, 1 and 2. In Sword & Shield, seed 7 therefore appends "VMAX" and
    // adds 200 HP.
    const auto pick = (seed / everyFifth) % 3;
    // Stays as it is for Scarlet & Violet, which has just this one suffix.
    Suffix suffix{"ex", 120};
    switch (design.era) {
    case RenderedCardFooterEra::swordShield:
    case RenderedCardFooterEra::trainerGallery:
        suffix = swordShield[pick];
        break;
    case RenderedCardFooterEra::classic:
        suffix = classic[pick];
        break;
    case RenderedCardFooterEra::scarletViolet:
        break;
    }
    design.name += " " + std::string(suffix.text);
    if (design.hp) {
        *design.hp += suffix.extraHP;
    }
    return design;
}

// Absent parts take their separators with them: "PAL EN 055/193" in full, "048/192" without a
// code, "SVE EN 038" without a total. A language without a set code is not printed.
std::string renderedCardFooterLine(const RenderedCardDesign& design)
{
    std::string line;
    if (design.setCode) {
        line = *design.setCode + " ";
        if (design.language) {
            line += *design.language + " ";
        }
    }
    line += design.number;
    if (design.total) {
        line += "/" + *design.total;
    }
    return line;
}

RenderedCardTruth renderedCardTruth(const RenderedCardDesign& design)
{
    // Copies the design as it stands, so later changes to the design do not reach it. The
    // designated initializers must follow the order in which RenderedCardTruth declares its
    // fields.
    return {.name = design.name,
            .hp = design.hp,
            .stage = design.stage,
            .collectorNumber = design.number,
            .collectorTotal = design.total,
            .setCode = design.setCode,
            .language = design.language,
            .regulationMark = design.regulationMark,
            .illustrator = design.illustrator,
            .footerLine = renderedCardFooterLine(design)};
}

} // namespace tessavane
