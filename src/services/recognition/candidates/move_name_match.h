#pragma once

#include "models/recognition/catalog_move_name.h"
#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/recognition_catalog_row.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// How a move name read from a card is compared with the catalog's: the ranking, discovery and the number's mend
// count a move as read by the same measure.
namespace MoveNameMatch {

// How alike two folded move names must be, as one less the share of the longer that differs, to name one move.
inline constexpr double sameMoveSimilarity = 0.82;

// Whether the folded move read names the folded catalog name: equal, at least `floor` alike, or the name with its
// first letters cut off at the line's edge ("ny charge" of "tiny charge").
bool keysMatch(const std::string& read, const std::string& catalog, double floor = sameMoveSimilarity);
std::vector<std::string> foldedAll(const std::vector<std::string>& names);
// The folded move name read, then the same without the stray words or the misread badge read before it.
std::vector<std::string> readKeys(const std::string& read);
std::vector<std::vector<std::string>> readsAll(const std::vector<std::string>& names);
// Whether any of the keys of one move read names one of the folded catalog names.
bool keyFound(const std::vector<std::string>& readKeys, const std::vector<std::string>& catalog);
// Whether the keys of one move read name one of the row's attacks or abilities (folded). An ability's name is
// printed after its badge, which a blurred photo gives as a word of any letters ("cnet) Calm Mind"): against an
// ability the read counts without its first word as well.
bool moveKeyFound(const std::vector<std::string>& readKeys, const std::vector<std::string>& attacks,
                  const std::vector<std::string>& abilities);
// The attacks read, then the abilities read: an ability's name is printed on the card as an attack's is.
std::vector<std::string> movesRead(const ExtractedCardMetadata& metadata);

} // namespace MoveNameMatch

// Whether an attack name read from a card names one of the row's attacks: equal once folded, or at most 18 % of
// the longer folded name apart, a stroke read as "!" taken for an l and stray words read before it (an energy cost
// read as "LS") left out, or the name with its first letters cut off at the line's edge ("ny Charge" of Tiny Charge).
bool attackNameFound(const std::string& readName, const std::vector<std::string>& rowNames);
// The same against the row's attacks and abilities: an ability's badge read as a word of any letters leaves it, with
// the ability's name, among the moves read.
bool moveNameFound(const std::string& readName, const RecognitionCatalogRow& row);
// The move read past the word before it when that word is the Ability badge misread ("Abitity Calm Mind",
// "bility Energy Flow"); none when it begins with no such word.
std::optional<std::string> moveReadPastABadge(const std::string& readName);
// The moves read, attacks then abilities, each past the stray words read before it and a misread badge.
std::vector<std::string> movesReadPastTheirBadges(const ExtractedCardMetadata& metadata);
// The printed names of the catalog's moves that the move read names by attackNameFound's measure, the most alike
// first, at most `limit`: a move misread by a letter ("Peybeam") is carried by no card word for word.
std::vector<std::string> catalogMovesNamedBy(const std::string& readName,
                                             const std::vector<CatalogMoveName>& catalogMoves, std::size_t limit);

} // namespace tessavane
