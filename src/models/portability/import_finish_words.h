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
    // Two different finishes or two editions named at once ("Holo Non-Holo", "Normal, Holofoil", "1st Edition
    // Unlimited"): which print is meant cannot be told.
    bool mixed = false;

    // Only a finish, or nothing at all: the words the catalog's finishes cover alone.
    bool isPlainFinish() const { return edition == Edition::unsaid && !promo && special.empty() && !mixed; }
    // Adds what another cell of the row says; a finish or edition other than this one's makes it mixed.
    void add(const ImportPrinting& other);
    void addFinish(FoilType named);
    void addEdition(Edition named);

    friend bool operator==(const ImportPrinting&, const ImportPrinting&) = default;
};

namespace ImportFinishWords {

// None when the cell holds a word that names no printing ("Glitter"), or only signs ("*"); a blank cell, or one of
// dashes, says nothing. Words run together are read apart ("1stEditionHolofoil", "reverseHolofoil"). Within one
// part of the cell a foil word and "Reverse" name the reverse holo ("Foil (Reverse)"); parts separated by ",", "/",
// ";", "|", "&" or "+" that name different finishes, or two editions anywhere, make the printing mixed.
std::optional<ImportPrinting> read(std::string_view cell);

// A yes/no cell as spreadsheets write it in the languages the import reads languages in: "yes", "x", "1", "true",
// "☑", "Ja", "Oui", "Sí", "Sim", "はい", ... and their no ("N/A" and "None" among them); a blank cell is a no.
// None for any other text.
std::optional<bool> mark(std::string_view cell);

} // namespace ImportFinishWords

} // namespace tessavane
