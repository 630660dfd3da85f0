#pragma once

#include "models/catalog/foil_type.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// What a finish cell says of a copy's printing, as shops, collection apps and spreadsheets write it: a finish
// ("Holofoil", "Reverse Holo", "Non-Foil"), an edition ("1st Edition", "Unlimited"), a promo, and the words of
// printings the catalog's variants do not tell apart ("Shadowless", "Cosmos Holo", "Poké Ball Reverse Holo",
// "Prerelease Stamp"), in any case and with any punctuation.
struct ImportPrinting {
    enum class Edition { unsaid, first, unlimited };

    std::optional<FoilType> finish;
    Edition edition = Edition::unsaid;
    bool promo = false;
    // The words naming a pattern, stamp or print run of its own, as folded ("shadowless", "poke ball").
    std::vector<std::string> special;

    // Only a finish, or nothing at all: the words the catalog's finishes cover alone.
    bool isPlainFinish() const { return edition == Edition::unsaid && !promo && special.empty(); }

    friend bool operator==(const ImportPrinting&, const ImportPrinting&) = default;
};

namespace ImportFinishWords {

// None when the cell holds a word that names no printing ("Glitter"); a blank cell says nothing.
std::optional<ImportPrinting> read(std::string_view cell);

// A yes/no cell as spreadsheets write it in the languages the import reads languages in: "yes", "x", "1", "true",
// "Ja", "Oui", "Sí", "Sim", "はい", ... and their no; a blank cell is a no. None for any other text.
std::optional<bool> mark(std::string_view cell);

} // namespace ImportFinishWords

} // namespace tessavane
