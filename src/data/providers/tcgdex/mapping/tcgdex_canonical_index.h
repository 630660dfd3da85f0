#pragma once

#include "models/catalog_ingest/catalog_taxonomy.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// One English vocabulary for the classification words the API sends in the language of the request: a text is
// reduced to a folded token, looked up in a fixed alias table (English, French, Spanish, Italian, Portuguese and
// German words) and replaced by the table's canonical name; a text no table knows comes back trimmed. The tables
// are built once, on first use, and are read-only afterwards, so every operation may run on any thread.
namespace TCGdexCanonicalIndex {

// Trimmed, case and diacritics folded in the root locale (never the user's), "ß" as "ss", and everything but a-z
// and 0-9 removed: " Électrique " gives "electrique", "Rocket's Secret Machine" gives "rocketssecretmachine".
std::string foldedToken(std::string_view text);

// Absent or blank text gives no value; otherwise the canonical name of the text's token, else the trimmed text.
std::optional<std::string> tcgType(const std::optional<std::string>& text);
std::optional<std::string> energyType(const std::optional<std::string>& text);
std::optional<std::string> category(const std::optional<std::string>& text);
std::optional<std::string> stage(const std::optional<std::string>& text);
std::optional<std::string> trainerType(const std::optional<std::string>& text);
// A canonical suffix ("EX", "GX", "Legend", "Prime", "SP", "TAG TEAM-GX", "V", "ex") comes back as written;
// anything else goes through the suffix aliases.
std::optional<std::string> suffix(const std::optional<std::string>& text);
// The trimmed mark; none for blank text and for the word "none" in any case.
std::optional<std::string> regulationMark(const std::optional<std::string>& text);

// One row per entry of the type alias table for the catalog's alias index: the canonical name, language "mul"
// (every language) and the folded token.
std::vector<CatalogIndexedAlias> persistedTypeAliases();

} // namespace TCGdexCanonicalIndex

} // namespace tessavane
