#pragma once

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

// The provider identifiers of the series printed only for a digital game (TCG Pocket), whose cards no paper deck
// may hold.
inline constexpr std::string_view digitalOnlySeriesIDs[] = {"tcgp"};

} // namespace tessavane::DeckCardKinds
