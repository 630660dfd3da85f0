#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The suffixes the catalog's names end with that cards print as a logo after the name ("Zacian V-UNION",
// "Pikachu VMAX", "Feraligatr ex", "Latias ☆", "Garchomp C"). Text recognition reads a drawn logo as noise
// ("G7?", "GY", "CX"), so a name is also matched on its stem.
namespace CardNameSuffixLogo {

// Whether a catalog name ends in one of the logo suffixes, as the catalog spells them.
bool endsWithLogo(std::string_view catalogName);
// The logo suffix a catalog name ends with ("VMAX" of "Pikachu VMAX"); none when it ends in none.
std::optional<std::string> logoOf(std::string_view catalogName);

// The stem of a name read with its logo misread ("Feraligatr QX'" gives "Feraligatr", "Wellspring Mask Ogerpon Cx?"
// gives "Wellspring Mask Ogerpon"): its last word is short and no word a name prints (a capitalised word, "ex"), or
// capitals and marks glued to a word of the name ("SprigatitoYSTAJR" gives "Sprigatito"). None when the name ends in
// a logo suffix spelled right or in a word, or has no stem of three letters.
std::optional<std::string> stemOfLogoMisread(std::string_view readName);
// The name read with a logo suffix glued to its last word set apart as the catalog prints it ("Galarian SlowbroV"
// gives "Galarian Slowbro V", "Venusaurex" gives "Venusaur ex", "BulbasauraV)" gives "Bulbasaura V"): the logo
// spelled as printed after a small letter that ends a word of three letters or more, marks after it left out. None
// when no logo is glued on.
std::optional<std::string> withGluedLogoApart(std::string_view readName);
// The name read with a logo misread after it, or glued to its last word, mended to the one logo it is a mark away
// from ("Blacephalon exe" gives "Blacephalon ex", "PikachuY" gives "Pikachu V", "Zacian Y" gives "Zacian V"). None
// when no misread logo ends the name or several logos are that near ("Metang@x": "EX" or "GX").
std::optional<std::string> withMisreadLogoMended(std::string_view readName);
// The one logo suffix a misread logo is within a mark of, digits read for their look-alike letters ("VS7AR" gives
// "VSTAR", "GY" gives "GX"); none when no logo or several are that near. Compared without case: "EX" and "ex" are
// one.
std::optional<std::string> likelyLogo(std::string_view misreadWord);

// How alike a name read is to a catalog name ending in a logo suffix when the read name ends in that logo glued to
// its last word ("Teal Mask Ogerponex") or in a word a mark away from it that is no logo itself ("Blacephalon exe",
// "Zacian Y" for "Zacian V"): the similarity of the two stems then, else none.
std::optional<double> nearMissSimilarity(std::string_view readName, std::string_view catalogName);

} // namespace CardNameSuffixLogo

} // namespace tessavane
