#include "services/recognition/candidates/move_name_match.h"

#include "foundation/text/text_folding.h"
#include "models/catalog/text_normalizer.h"

#include <algorithm>

namespace tessavane {
namespace {

// The most letters of a move name's first word left at the line's edge when the rest was cut off ("ny" of "Tiny").
constexpr std::size_t mostCutLetters = 2;

bool isLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

// A move name whose first letters were lost at the line's left edge ("ny charge" of "tiny charge"): the letters left
// of its first word end that word of the catalog name, and the words after it are the rest of that name. A read
// that begins at a word of the name ("charge") is no cut name but a move of its own.
bool cutShort(std::string_view read, std::string_view catalog)
{
    const auto space = read.find(' ');
    if (space == std::string_view::npos || space == 0 || space > mostCutLetters ||
        !std::ranges::all_of(read.substr(0, space), isLetter) || read.size() >= catalog.size() ||
        !catalog.ends_with(read)) {
        return false;
    }
    return isLetter(catalog[catalog.size() - read.size() - 1]);
}

// A stroke read as "!" or "|" inside a move name is most often its letter l ("Grow!" for Growl).
std::string strokesAsLetters(std::string text)
{
    std::ranges::replace(text, '!', 'l');
    std::ranges::replace(text, '|', 'l');
    return text;
}

// A word that cannot begin a move name: an energy cost or a stray mark read before it ("LS Iron Tail", "10 Vine
// Whip") holds digits or at most two letters.
bool isStrayWord(std::string_view word)
{
    return word.size() <= 2 || std::ranges::any_of(word, [](char c) { return c >= '0' && c <= '9'; });
}

// The Ability badge before an ability's name is read as a word a letter or two from it ("Abitity", "Avility",
// "bility"); "Agility" is an attack's own name.
constexpr std::string_view badgeWord = "ability";
constexpr std::size_t badgeMisreadMarks = 2;
constexpr std::size_t badgeShortestMisread = 5;
constexpr std::size_t badgeLongestMisread = 8;

bool isMisreadBadge(std::string_view word)
{
    return word.size() >= badgeShortestMisread && word.size() <= badgeLongestMisread && word != "agility" &&
           std::ranges::all_of(word, [](char c) { return c >= 'a' && c <= 'z'; }) &&
           TextNormalizer::levenshtein(word, badgeWord) <= badgeMisreadMarks;
}

// How alike a folded move read is to a folded catalog name, 1 for the same name; 0 where their lengths alone keep them
// under `floor`. Folded names hold only a-z, 0-9 and blanks, so bytes are characters.
double likeness(std::string_view read, std::string_view catalog, double floor)
{
    if (read.empty() || catalog.empty()) {
        return 0;
    }
    if (read == catalog || cutShort(read, catalog)) {
        return 1;
    }
    const auto longer = static_cast<double>(std::max(read.size(), catalog.size()));
    const auto shorter = static_cast<double>(std::min(read.size(), catalog.size()));
    // Each letter the lengths differ by is one edit at least.
    if (1.0 - (longer - shorter) / longer < floor) {
        return 0;
    }
    return 1.0 - static_cast<double>(TextNormalizer::levenshtein(read, catalog)) / longer;
}

} // namespace

namespace MoveNameMatch {

bool keysMatch(const std::string& read, const std::string& catalog, double floor)
{
    return likeness(read, catalog, floor) >= floor;
}

std::vector<std::string> foldedAll(const std::vector<std::string>& names)
{
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const auto& name : names) {
        keys.push_back(TextNormalizer::folded(name));
    }
    return keys;
}

std::vector<std::string> readKeys(const std::string& read)
{
    const auto folded = TextNormalizer::folded(strokesAsLetters(read));
    std::vector<std::string> keys{folded};
    std::string_view rest = folded;
    for (auto space = rest.find(' '); space != std::string_view::npos && isStrayWord(rest.substr(0, space));
         space = rest.find(' ')) {
        rest.remove_prefix(space + 1);
        keys.emplace_back(rest);
    }
    if (const auto space = rest.find(' '); space != std::string_view::npos && isMisreadBadge(rest.substr(0, space))) {
        keys.emplace_back(rest.substr(space + 1));
    }
    return keys;
}

bool keyFound(const std::vector<std::string>& readKeys, const std::vector<std::string>& catalog)
{
    return std::ranges::any_of(readKeys, [&](const std::string& read) {
        return std::ranges::any_of(catalog, [&](const std::string& key) { return keysMatch(read, key); });
    });
}

bool moveKeyFound(const std::vector<std::string>& readKeys, const std::vector<std::string>& attacks,
                  const std::vector<std::string>& abilities)
{
    if (keyFound(readKeys, attacks)) {
        return true;
    }
    if (abilities.empty()) {
        return false;
    }
    auto keys = readKeys;
    for (const auto& key : readKeys) {
        if (const auto space = key.find(' '); space != std::string::npos) {
            keys.push_back(key.substr(space + 1));
        }
    }
    return keyFound(keys, abilities);
}

std::vector<std::string> movesRead(const ExtractedCardMetadata& metadata)
{
    auto moves = metadata.attackNames;
    for (const auto& ability : metadata.abilities) {
        moves.push_back(ability.name);
    }
    return moves;
}

std::vector<std::vector<std::string>> readsAll(const std::vector<std::string>& names)
{
    std::vector<std::vector<std::string>> reads;
    reads.reserve(names.size());
    for (const auto& name : names) {
        reads.push_back(readKeys(name));
    }
    return reads;
}

} // namespace MoveNameMatch

bool attackNameFound(const std::string& readName, const std::vector<std::string>& rowNames)
{
    return MoveNameMatch::keyFound(MoveNameMatch::readKeys(readName), MoveNameMatch::foldedAll(rowNames));
}

bool moveNameFound(const std::string& readName, const RecognitionCatalogRow& row)
{
    return MoveNameMatch::moveKeyFound(MoveNameMatch::readKeys(readName), MoveNameMatch::foldedAll(row.attackNames),
                                       MoveNameMatch::foldedAll(row.abilityNames));
}

std::optional<std::string> moveReadPastABadge(const std::string& readName)
{
    const auto trimmed = Text::trimmed(readName);
    const auto space = trimmed.find(' ');
    if (space == std::string::npos || !isMisreadBadge(TextNormalizer::folded(trimmed.substr(0, space)))) {
        return std::nullopt;
    }
    auto rest = Text::trimmed(trimmed.substr(space + 1));
    return rest.empty() ? std::nullopt : std::optional(std::move(rest));
}

namespace {

// The move read past the stray words before its name ("60 Vine Whip", "LS Iron Tail"), as the ranking reads it.
std::string pastStrayWords(const std::string& readName)
{
    auto rest = Text::trimmed(readName);
    for (auto space = rest.find(' '); space != std::string::npos; space = rest.find(' ')) {
        if (!isStrayWord(TextNormalizer::folded(rest.substr(0, space)))) {
            break;
        }
        rest = Text::trimmed(rest.substr(space + 1));
    }
    return rest;
}

} // namespace

std::vector<std::string> movesReadPastTheirBadges(const ExtractedCardMetadata& metadata)
{
    auto moves = MoveNameMatch::movesRead(metadata);
    for (auto& move : moves) {
        move = pastStrayWords(move);
        if (auto past = moveReadPastABadge(move)) {
            move = std::move(*past);
        }
    }
    return moves;
}

std::vector<std::string> catalogMovesNamedBy(const std::string& readName,
                                             const std::vector<CatalogMoveName>& catalogMoves, std::size_t limit)
{
    const auto keys = MoveNameMatch::readKeys(readName);
    std::vector<std::pair<double, const std::string*>> alike;
    for (const auto& move : catalogMoves) {
        double best = 0;
        for (const auto& key : keys) {
            best = std::max(best, likeness(key, move.folded, MoveNameMatch::sameMoveSimilarity));
        }
        if (best >= MoveNameMatch::sameMoveSimilarity) {
            alike.emplace_back(best, &move.printed);
        }
    }
    std::ranges::stable_sort(alike, std::ranges::greater{}, &std::pair<double, const std::string*>::first);
    std::vector<std::string> named;
    for (const auto& [similarity, printed] : alike) {
        if (named.size() == limit) {
            break;
        }
        named.push_back(*printed);
    }
    return named;
}

} // namespace tessavane
