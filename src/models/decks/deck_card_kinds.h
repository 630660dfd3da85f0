#pragma once

#include "foundation/ids/typed_id.h"
#include "models/decks/battle_deck.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessavane::DeckCardKinds {

// A basic Energy card: its energy kind is "Normal" (or "Basic") and its name is one of the nine basic Energy names,
// with or without "Basic". The catalog marks some Special Energy "Normal" (Prism Energy, Ignition Energy...) and names
// some old Special Energy like a basic one (Darkness Energy, Metal Energy), so neither fact alone decides. A card whose
// kind the catalog does not carry is judged by its name, as the catalog's own subtypes are.
bool isBasicEnergy(std::string_view name, const std::optional<std::string>& energyKind);

// An ACE SPEC card: the catalog says so in its rarity ("ACE SPEC Rare"); older data put it in the name.
bool isAceSpec(std::string_view name, const std::optional<std::string>& rarity);
// The rarity alone, for a caller that has folded the name already.
bool isAceSpecRarity(std::string_view rarity);
// Also by the card's own rule text, or as one of the Black & White prints the catalog only calls "Rare".
bool isAceSpec(const BattleDeckCard& line);
bool isKnownAceSpecPrint(const CardID& cardID);

// The name the copy limit counts by, as the game reads a printed name: case and punctuation folded, apostrophes
// dropped, every other mark kept ("Lysandre ◇" is not "Lysandre") but a Pokémon's δ, and the stage printed beside the
// name when the catalog keeps it apart ("Dialga" at stage LEVEL-UP is "dialga lv x"), a subtitle in brackets at the end
// left out. The capital "EX" of a Pokémon-EX stays apart from the "ex" of a Pokémon ex: the game counts them as two
// names. Empty for a blank name.
std::string copyLimitName(std::string_view name, const std::optional<std::string>& stage);

// A Prism Star card ("◇" in its name): a deck holds one of each name.
bool isPrismStar(std::string_view name);

// The provider identifiers of the series printed only for a digital game (TCG Pocket), whose cards no paper deck
// may hold.
inline constexpr std::string_view digitalOnlySeriesIDs[] = {"tcgp"};
bool isDigitalOnlySeries(const std::optional<std::string>& providerSeriesID);

} // namespace tessavane::DeckCardKinds
