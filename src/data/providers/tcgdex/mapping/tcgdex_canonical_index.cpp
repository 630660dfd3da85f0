/*
 * Turns classification words from several languages into one canonical English spelling through
 * fixed alias tables. A text is trimmed, folded to a token of a-z and 0-9 and looked up; a hit
 * gives the canonical name, a miss gives the trimmed text back. The entry arrays are the single
 * source: the hash tables are built from them, and the type entries are also exported as rows for
 * the alias index. Suffixes are first compared as written, because folding would lose the
 * difference between "EX" and "ex". Regulation marks use no table.
 */
#include "data/providers/tcgdex/mapping/tcgdex_canonical_index.h"

#include "foundation/text/text_folding.h"

#include <array>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tessavane::TCGdexCanonicalIndex {
namespace {

using AliasEntry = std::pair<std::string_view, std::string_view>; // token, canonical name
using AliasTable = std::unordered_map<std::string_view, std::string_view>;

// Tokens must be written exactly as foldedToken returns them, because the lookup never folds the
// table's side: "electrique" matches, an entry spelled "Électrique" never would. The array size
// has to match the entries. With a size too large, the spare pairs are empty, and a text without a
// single token character would then match the empty token and come back as an empty string.
constexpr std::array<AliasEntry, 61> tcgTypeEntries{{
    {"colorless", "Colorless"},
    {"incolore", "Colorless"},
    {"incolor", "Colorless"},
    {"incolora", "Colorless"},
    {"farblos", "Colorless"},
    {"darkness", "Darkness"},
    {"oscurita", "Darkness"},
    {"oscura", "Darkness"},
    {"obscurite", "Darkness"},
    {"sombrio", "Darkness"},
    {"unlicht", "Darkness"},
    {"dark", "Darkness"},
    {"dragon", "Dragon"},
    {"drago", "Dragon"},
    {"dragao", "Dragon"},
    {"drache", "Dragon"},
    {"fairy", "Fairy"},
    {"fee", "Fairy"},
    {"hada", "Fairy"},
    {"folletto", "Fairy"},
    {"fada", "Fairy"},
    {"fighting", "Fighting"},
    {"combat", "Fighting"},
    {"lucha", "Fighting"},
    {"lotta", "Fighting"},
    {"lutador", "Fighting"},
    {"kampf", "Fighting"},
    {"fire", "Fire"},
    {"feu", "Fire"},
    {"fuego", "Fire"},
    {"fuoco", "Fire"},
    {"fogo", "Fire"},
    {"feuer", "Fire"},
    {"grass", "Grass"},
    {"plante", "Grass"},
    {"planta", "Grass"},
    {"erba", "Grass"},
    {"pflanze", "Grass"},
    {"lightning", "Lightning"},
    {"electrique", "Lightning"},
    {"rayo", "Lightning"},
    {"lampo", "Lightning"},
    {"eletrico", "Lightning"},
    {"elektro", "Lightning"},
    {"electric", "Lightning"},
    {"metal", "Metal"},
    {"metale", "Metal"},
    {"metalica", "Metal"},
    {"metallo", "Metal"},
    {"metall", "Metal"},
    {"steel", "Metal"},
    {"psychic", "Psychic"},
    {"psy", "Psychic"},
    {"psiquico", "Psychic"},
    {"psico", "Psychic"},
    {"psycho", "Psychic"},
    {"water", "Water"},
    {"eau", "Water"},
    {"agua", "Water"},
    {"acqua", "Water"},
    {"wasser", "Water"},
}};

// "basic", "base", "basico" and "basis" mean "Normal" here but "Basic" in the stage table, so the
// tables cannot be merged into one.
constexpr std::array<AliasEntry, 10> energyTypeEntries{{
    {"normal", "Normal"},
    {"debase", "Normal"},
    {"basico", "Normal"},
    {"base", "Normal"},
    {"basis", "Normal"},
    {"basic", "Normal"},
    {"special", "Special"},
    {"speciale", "Special"},
    {"especial", "Special"},
    {"spezial", "Special"},
}};

// The canonical "Pokemon" has no accent, so "Pokémon" and "Pokemon" end up as the same category.
constexpr std::array<AliasEntry, 9> categoryEntries{{
    {"pokemon", "Pokemon"},
    {"energy", "Energy"},
    {"energie", "Energy"},
    {"energia", "Energy"},
    {"trainer", "Trainer"},
    {"dresseur", "Trainer"},
    {"entrenador", "Trainer"},
    {"allenatore", "Trainer"},
    {"treinador", "Trainer"},
}};

// Spaces and hyphens are gone from the tokens but not from the names: "Stage 1" is found as
// "stage1" and gives "Stage1", "Level Up" is found as "levelup" and gives "LEVEL-UP". Each
// canonical name folds to a token of this table, so mapping a result again leaves it unchanged.
constexpr std::array<AliasEntry, 34> stageEntries{{
    {"basic", "Basic"},       {"base", "Basic"},         {"basico", "Basic"},      {"basis", "Basic"},
    {"baby", "Baby"},         {"bebe", "Baby"},          {"stage1", "Stage1"},     {"niveau1", "Stage1"},
    {"fase1", "Stage1"},      {"livello1", "Stage1"},    {"estagio1", "Stage1"},   {"rang1", "Stage1"},
    {"stage2", "Stage2"},     {"niveau2", "Stage2"},     {"fase2", "Stage2"},      {"livello2", "Stage2"},
    {"estagio2", "Stage2"},   {"rang2", "Stage2"},       {"break", "BREAK"},       {"turbo", "BREAK"},
    {"levelup", "LEVEL-UP"},  {"niveausup", "LEVEL-UP"}, {"mega", "MEGA"},         {"restored", "RESTORED"},
    {"restaure", "RESTORED"}, {"recreado", "RESTORED"},  {"ricreato", "RESTORED"}, {"restaurado", "RESTORED"},
    {"erweckt", "RESTORED"},  {"vunion", "V-UNION"},     {"vunione", "V-UNION"},   {"vmax", "VMAX"},
    {"vstar", "VSTAR"},       {"vastro", "VSTAR"},
}};

// Umlauts lose their dots instead of gaining an "e": "Unterstützerkarte" is found as
// "unterstutzerkarte".
constexpr std::array<AliasEntry, 24> trainerTypeEntries{{
    {"item", "Item"},
    {"objet", "Item"},
    {"oggetto", "Item"},
    {"itemkarte", "Item"},
    {"stadium", "Stadium"},
    {"stade", "Stadium"},
    {"estadio", "Stadium"},
    {"stadio", "Stadium"},
    {"stadionkarte", "Stadium"},
    {"supporter", "Supporter"},
    {"partidario", "Supporter"},
    {"aiuto", "Supporter"},
    {"apoiador", "Supporter"},
    {"unterstutzerkarte", "Supporter"},
    {"tool", "Tool"},
    {"outil", "Tool"},
    {"herramienta", "Tool"},
    {"strumento", "Tool"},
    {"ferramenta", "Tool"},
    {"pokemonausrustung", "Tool"},
    {"technicalmachine", "Technical Machine"},
    {"machinetechnique", "Technical Machine"},
    {"technischemaschine", "Technical Machine"},
    {"rocketssecretmachine", "Rocket's Secret Machine"},
}};

// There is no entry for "ex": "EX" and "ex" share that token, and an alias would merge two
// different suffixes.
constexpr std::array<AliasEntry, 13> suffixEntries{{
    {"legend", "Legend"},
    {"legende", "Legend"},
    {"leyenda", "Legend"},
    {"leggenda", "Legend"},
    {"lenda", "Legend"},
    {"prime", "Prime"},
    {"primo", "Prime"},
    {"proto", "Prime"},
    {"tagteamgx", "TAG TEAM-GX"},
    {"escouade", "TAG TEAM-GX"},
    {"relevos", "TAG TEAM-GX"},
    {"alleati", "TAG TEAM-GX"},
    {"aliados", "TAG TEAM-GX"},
}};

// Compared with case, unlike the alias tables. "EX" and "ex" are separate names; "Ex" is neither
// and, having no alias, comes back as "Ex".
constexpr std::array<std::string_view, 8> canonicalSuffixEntries{"EX", "GX",          "Legend", "Prime",
                                                                 "SP", "TAG TEAM-GX", "V",      "ex"};

// The table holds views, not copies. That is sound because the entries view string literals, which
// live as long as the program; entries built from temporary strings would dangle.
template <std::size_t Count> AliasTable tableOf(const std::array<AliasEntry, Count>& entries)
{
    return AliasTable(entries.begin(), entries.end());
}

// Function-local statics: each table is built once, on first use, even under concurrent first calls.
const AliasTable& tcgTypeAliases()
{
    static const auto table = tableOf(tcgTypeEntries);
    return table;
}

const AliasTable& energyTypeAliases()
{
    static const auto table = tableOf(energyTypeEntries);
    return table;
}

const AliasTable& categoryAliases()
{
    static const auto table = tableOf(categoryEntries);
    return table;
}

const AliasTable& stageAliases()
{
    static const auto table = tableOf(stageEntries);
    return table;
}

const AliasTable& trainerTypeAliases()
{
    static const auto table = tableOf(trainerTypeEntries);
    return table;
}

const AliasTable& suffixAliases()
{
    static const auto table = tableOf(suffixEntries);
    return table;
}

const std::unordered_set<std::string_view>& canonicalSuffixes()
{
    static const std::unordered_set<std::string_view> set(canonicalSuffixEntries.begin(), canonicalSuffixEntries.end());
    return set;
}

// Plain ranges rather than std::isalnum keep the result independent of the C locale. Bytes of a
// multi-byte UTF-8 character fail both ranges whether char is signed or not.
bool isTokenCharacter(char character)
{
    return (character >= 'a' && character <= 'z') || (character >= '0' && character <= '9');
}

bool isASCII(std::string_view text)
{
    for (const char character : text) {
        // Without the cast, a signed char holds such bytes as negative numbers and the comparison
        // would never be true.
        if (static_cast<unsigned char>(character) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Shared by the table-based lookups. With the type table " Feuer " gives "Fire", while an unlisted
// "Plasma" gives "Plasma"; no value means the text was absent or blank, never that it was unknown.
std::optional<std::string> canonicalized(const std::optional<std::string>& text, const AliasTable& table)
{
    if (!text) {
        return std::nullopt;
    }
    const auto trimmed = Text::trimmedView(*text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    // The temporary token lives until the end of this statement, long enough for the lookup, and
    // the table keeps no view of it.
    const auto found = table.find(foldedToken(trimmed));
    if (found != table.end()) {
        return std::string(found->second);
    }
    // The trimmed text is returned, not the token, so an unlisted word keeps its case, accents and
    // script.
    return std::string(trimmed);
}

} // namespace

std::string foldedToken(std::string_view text)
{
    const auto trimmed = Text::trimmedView(text);
    std::string token;
    token.reserve(trimmed.size());
    if (isASCII(trimmed)) {
        // Folding changes nothing in ASCII but the case, so the ICU round trip is skipped.
        for (char character : trimmed) {
            if (character >= 'A' && character <= 'Z') {
                character = static_cast<char>(character - 'A' + 'a');
            }
            if (isTokenCharacter(character)) {
                token.push_back(character);
            }
        }
        return token;
    }
    // Only text with a byte outside ASCII gets here.
    const auto folded = Text::fold(trimmed);
    // The loop goes byte by byte, so what is left of a non-Latin character after folding is
    // dropped. A name written wholly in Japanese script gives an empty token, which matches no
    // entry.
    for (std::size_t index = 0; index < folded.size(); ++index) {
        // Default case folding already turns "ß" into "ss"; a remaining one is spelled out all the same.
        if (folded.compare(index, 2, "\xC3\x9F") == 0) {
            token += "ss";
            // Passes the second byte of the two-byte "ß"; the loop's own increment passes the
            // first.
            ++index;
        } else if (isTokenCharacter(folded[index])) {
            token.push_back(folded[index]);
        }
    }
    return token;
}

std::optional<std::string> tcgType(const std::optional<std::string>& text)
{
    return canonicalized(text, tcgTypeAliases());
}

std::optional<std::string> energyType(const std::optional<std::string>& text)
{
    return canonicalized(text, energyTypeAliases());
}

std::optional<std::string> category(const std::optional<std::string>& text)
{
    return canonicalized(text, categoryAliases());
}

std::optional<std::string> stage(const std::optional<std::string>& text)
{
    return canonicalized(text, stageAliases());
}

std::optional<std::string> trainerType(const std::optional<std::string>& text)
{
    return canonicalized(text, trainerTypeAliases());
}

std::optional<std::string> suffix(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const auto trimmed = Text::trimmedView(*text);
    // Blank text is not in the set, so it falls through to canonicalized, which returns no value
    // for it.
    if (canonicalSuffixes().contains(trimmed)) {
        return std::string(trimmed);
    }
    return canonicalized(text, suffixAliases());
}

std::optional<std::string> regulationMark(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const auto trimmed = Text::trimmedView(*text);
    // Punctuation is dropped by the folding, so "(None)" counts as "none" too.
    if (trimmed.empty() || foldedToken(trimmed) == "none") {
        return std::nullopt;
    }
    return std::string(trimmed);
}

std::vector<CatalogIndexedAlias> persistedTypeAliases()
{
    std::vector<CatalogIndexedAlias> rows;
    rows.reserve(tcgTypeEntries.size());
    // Walks the array instead of the hash table, which keeps the rows in a fixed order. Tokens
    // that merely repeat the English name, such as "fire" for "Fire", are included.
    for (const auto& [token, canonical] : tcgTypeEntries) {
        rows.push_back({std::string(canonical), "mul", std::string(token)});
    }
    return rows;
}

} // namespace tessavane::TCGdexCanonicalIndex
