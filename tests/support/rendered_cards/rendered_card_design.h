#pragma once

#include "models/catalog/card_family.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// How a card's bottom line prints its identity, after the periods that printed it that way.
enum class RenderedCardFooterEra {
    // Regulation mark box, then "SVI EN 047/198".
    scarletViolet,
    // "047/202", then the regulation mark box and the set symbol.
    swordShield,
    // "TG05/TG30", then the regulation mark box and the set symbol.
    trainerGallery,
    // "58/102" at the bottom right, the set symbol beside the artwork, no regulation mark.
    classic,
};

// How the card's face is laid out and drawn.
enum class RenderedCardLayout {
    standard,
    // Another printer's hand: a serif font, the header, moves, stats and footer a little elsewhere, other border
    // and panel colours.
    alternate,
    // A third hand: a condensed sans font, the header lower, a wider and shorter artwork, the moves higher, the footer
    // lines elsewhere again, a warmer border and panel.
    condensed,
};

struct RenderedCardAttack {
    std::string name;
    // As printed: "30", "60+"; empty when the attack does no damage.
    std::string damage;
    // Energy symbols drawn before the name.
    int cost = 1;
    // One sentence under the attack, or empty.
    std::string effect;
};

struct RenderedCardAbility {
    std::string name;
    std::string effect;
};

// Everything printed on one rendered card.
struct RenderedCardDesign {
    CardFamily family = CardFamily::pokemon;
    std::string name;
    // "Basic", "Stage 1" or "Stage 2"; Pokémon only.
    std::optional<std::string> stage;
    std::optional<int> hp;
    // A card game type ("Fire", "Lightning"): tints the card and names its energy symbols.
    std::string type;
    // Whether the type symbol is drawn right of the HP; tests that draw their own symbol there leave it out.
    bool headerTypeSymbol = true;
    std::vector<RenderedCardAttack> attacks;
    std::optional<RenderedCardAbility> ability;
    // Types printed as symbols beside "×2" and "-30"; Pokémon only.
    std::optional<std::string> weakness;
    std::optional<std::string> resistance;
    int retreat = 0;
    // The class printed at the top right of trainer and energy cards ("Supporter", "Item", "Basic Energy").
    std::string classLine;
    // The body of a trainer or special energy card; the Supporter rule is added under a Supporter's.
    std::string ruleText;
    RenderedCardFooterEra era = RenderedCardFooterEra::scarletViolet;
    // Always printed in the Scarlet & Violet era; later printings of the other eras print it too, the line then at the
    // bottom left.
    std::optional<std::string> setCode;
    std::optional<std::string> language;
    // As printed: "047", "TG05", "58".
    std::string number;
    std::optional<std::string> total;
    std::optional<std::string> regulationMark;
    std::string illustrator;
    int copyrightYear = 2023;
    // Picks the artwork's shapes.
    std::uint64_t artworkSeed = 0;
    RenderedCardLayout layout = RenderedCardLayout::standard;
    // How far above the layout's place a bottom-left identity line is printed, as a share of the card's height:
    // printings differ in where their bottom line sits.
    double identityRaise = 0;
    // Today's face: the name on a metallic bar, a suffix the catalog's name ends with ("V", "VMAX", "ex") drawn
    // there as a logo, a long name squeezed into the bar rather than shrunk, a trainer's class in a pill, and the
    // small copyright line with its year under the identity line.
    bool modernFace = false;
    // A Black Star promo: a "PROMO" stamp beside the number, which is printed without a total and after the
    // regulation mark and a star when the design has a mark ("D ★ SWSH095").
    bool promoStamp = false;
    // The regulation mark's box drawn close round its letter and right against the identity line, as most printings
    // have it: recognition then reads the box's sides beside the digits.
    bool tightRegulationMark = false;
    // A promo's number printed with the star before it and no mark, as the older series' promos print it.
    bool promoStarWithoutMark = false;
    // A promo's number printed alone at the bottom right, where older Black Star promos print it.
    bool promoNumberAtRight = false;
    // The regulation mark printed as its letter alone, no box round it, a blank after it ("H 017/131") or none
    // ("H017/131").
    bool regulationMarkWithoutBox = false;
    bool regulationMarkGlued = false;
    // Today's face with the suffix logo set right against the name, as some printings squeeze it in.
    bool suffixLogoGlued = false;
    // A full-art face: the artwork covers the whole card inside a thin border, a holographic sheen over it, the text
    // printed in white with a dark rim, the moves on a dark see-through panel.
    bool fullArt = false;
};

// A card drawn from built-in tables; the same seed always gives the same card. Within one family and era, seeds
// below 30 give cards whose printed identity (set code, number and total) differs.
RenderedCardDesign renderedCardDesign(std::uint64_t seed, CardFamily family = CardFamily::pokemon,
                                      RenderedCardFooterEra era = RenderedCardFooterEra::scarletViolet);

// The design with a suffix after a share of its Pokémon's names, as the catalog's names of that era end ("ex" in
// Scarlet & Violet, "V", "VMAX" and "VSTAR" in Sword & Shield and its gallery, "GX", "EX" and "BREAK" before), and
// the hit points such cards print; decided by the seed alone, so the rest of the design stays as it was.
RenderedCardDesign withRenderedNameSuffix(RenderedCardDesign design, std::uint64_t seed);

// What an accurate reading of the card finds.
struct RenderedCardTruth {
    std::string name;
    std::optional<int> hp;
    std::optional<std::string> stage;
    std::string collectorNumber;
    std::optional<std::string> collectorTotal;
    std::optional<std::string> setCode;
    std::optional<std::string> language;
    std::optional<std::string> regulationMark;
    std::string illustrator;
    // The bottom line as printed, regulation mark and symbols left out ("SVI EN 047/198").
    std::string footerLine;

    friend bool operator==(const RenderedCardTruth&, const RenderedCardTruth&) = default;
};

RenderedCardTruth renderedCardTruth(const RenderedCardDesign& design);

// The identity line as printed: set code, language and number with its total, separated by single spaces.
std::string renderedCardFooterLine(const RenderedCardDesign& design);

} // namespace tessavane
