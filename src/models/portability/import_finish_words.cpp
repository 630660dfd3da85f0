/*
 * Works out which finish, edition, promo and special printing a cell's words name, and reads
 * yes-or-no cells. A cell is cut into folded words that remember where a separator began a new
 * part; read then walks them, letting the finish, edition and special readers each claim one or
 * more words. Finishes are first combined within a part and then added to the printing, so "Holo
 * Reverse" is one finish but "Holo/Reverse" is two and counts as mixed. One word that nobody
 * claims makes the whole cell unread.
 */
#include "models/portability/import_finish_words.h"

#include "foundation/text/text_folding.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tessavane {

void ImportPrinting::addFinish(FoilType named)
{
    // The first finish named is kept and a different later one only sets mixed, which is never
    // cleared here: holofoil and then standard leaves holofoil, mixed. Naming the same finish
    // twice changes nothing.
    mixed = mixed || (finish && *finish != named);
    finish = finish.value_or(named);
}

void ImportPrinting::addEdition(Edition named)
{
    mixed = mixed || (edition != Edition::unsaid && edition != named);
    edition = edition == Edition::unsaid ? named : edition;
}

// Merges what another reading found into this one. What the other leaves unsaid changes nothing
// here, a finish or edition that disagrees makes the result mixed, and special printings are
// appended even when already listed.
void ImportPrinting::add(const ImportPrinting& other)
{
    if (other.finish) {
        addFinish(*other.finish);
    }
    if (other.edition != Edition::unsaid) {
        addEdition(other.edition);
    }
    promo = promo || other.promo;
    special.insert(special.end(), other.special.begin(), other.special.end());
    mixed = mixed || other.mixed;
}

namespace ImportFinishWords {
namespace {

using Edition = ImportPrinting::Edition;

// The printings of their own a file may name, one or two words each as folded; "ball" alone names none.
constexpr std::array<std::string_view, 20> specialWords{
    "shadowless", "cosmos", "cracked ice", "galaxy",     "poke ball",   "pokeball", "master ball",
    "masterball", "stamp",  "stamped",     "prerelease", "pre release", "staff",    "league",
    "lenticular", "metal",  "jumbo",       "oversized",  "error",       "misprint"};

// The editions a source writes run together with the finish after them.
constexpr std::array<std::string_view, 3> runTogetherEditions{"1stedition", "firstedition", "unlimited"};

// Words that only qualify the others: "Holo Rare", "Unlimited Edition", "Reverse Holo Print".
constexpr std::array<std::string_view, 6> fillerWords{"edition", "ed", "rare", "print", "printing", "version"};

bool isAny(std::string_view word, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool isFoilWord(std::string_view word)
{
    return isAny(word, {"holo", "holofoil", "foil", "holographic"});
}

// One folded word of a cell, and whether it begins a part of its own (after a ",", "/", ...).
struct CellWord {
    std::string text;
    // Keeps a phrase from reaching across a separator: "Reverse, Holo" is two finishes, "Reverse
    // Holo" one.
    bool startsPart = false;
};

// The editions written into the word beside them ("1steditionholo", "holofoilunlimited"), taken apart.
void appendRunTogether(std::string_view word, bool startsPart, std::vector<CellWord>& words)
{
    constexpr std::string_view unlimited = "unlimited";
    // The word must be longer than the edition, so something is left after each cut. A plain
    // "unlimited" is therefore not peeled but pushed whole after the loop, and no empty word
    // arises.
    const auto peels = [&](std::string_view edition) { return word.size() > edition.size(); };
    std::size_t trailing = 0;
    while (true) {
        if (const auto leading = std::ranges::find_if(
                runTogetherEditions,
                [&](std::string_view edition) { return peels(edition) && word.starts_with(edition); });
            leading != runTogetherEditions.end()) {
            // Only the first piece of the word may begin a part; the pieces after it belong to the
            // same part.
            words.push_back({std::string(*leading), startsPart});
            startsPart = false;
            word.remove_prefix(leading->size());
        } else if (peels(unlimited) && word.ends_with(unlimited)) {
            word.remove_suffix(unlimited.size());
            ++trailing;
        } else {
            break;
        }
    }
    words.push_back({std::string(word), startsPart});
    // Editions cut from the end go back after the rest, keeping the written order:
    // "holofoilunlimited" becomes "holofoil", "unlimited".
    words.insert(words.end(), trailing, CellWord{std::string(unlimited), false});
}

// The cell's folded words, a word written in camel case ("1stEditionHolofoil") taken as the words it joins.
std::vector<CellWord> cellWords(std::string_view cell)
{
    std::vector<CellWord> words;
    std::string part;
    bool firstPart = true;
    const auto endPart = [&] {
        bool startsPart = !firstPart;
        for (const auto& word : Text::whitespaceSeparatedWords(Text::foldedForm(part))) {
            appendRunTogether(word, startsPart, words);
            startsPart = false;
        }
        // Separators before any text do not count, so in ", Holo" the word still belongs to the
        // first part.
        firstPart = firstPart && Text::isBlank(part);
        part.clear();
    };
    for (std::size_t at = 0; at < cell.size(); ++at) {
        const char character = cell[at];
        if (std::string_view(",/;|&+").find(character) != std::string_view::npos) {
            endPart();
            continue;
        }
        // The casts matter because bytes of UTF-8 text may be negative as char, which std::isupper
        // and std::islower do not accept. The blank must go in before folding, while the letter
        // case can still be seen.
        const bool upperAfterLower = at > 0 && std::isupper(static_cast<unsigned char>(character)) != 0 &&
                                     std::islower(static_cast<unsigned char>(cell[at - 1])) != 0;
        if (upperAfterLower) {
            part += ' ';
        }
        part += character;
    }
    endPart();
    return words;
}

// The finish named at a word (with the words after it that belong to it); how many words it took, 0 for none.
std::size_t finishAt(const std::vector<CellWord>& words, std::size_t at, std::optional<FoilType>& finish)
{
    const auto& word = words[at].text;
    const auto joins = [&](std::size_t next) { return next < words.size() && !words[next].startsPart; };
    const auto foilAfter = [&](std::size_t next) { return joins(next) && isFoilWord(words[next].text); };
    if (isAny(word, {"reverse", "rev"})) {
        finish = FoilType::reverseHolofoil;
        std::size_t taken = 1;
        // Takes all the foil words that follow, so "Reverse Holo Foil" is three words and one
        // finish.
        while (foilAfter(at + taken)) {
            ++taken;
        }
        return taken;
    }
    if (isAny(word, {"reverseholo", "reverseholofoil", "reversefoil", "rh"})) {
        finish = FoilType::reverseHolofoil;
        return 1;
    }
    // Both words are taken together; otherwise the second would be read as a holofoil of its own.
    // A "non" with no foil word after it is not claimed here.
    if (word == "non" && foilAfter(at + 1)) {
        finish = FoilType::standard;
        return 2;
    }
    if (isAny(word, {"nonholo", "nonfoil", "normal", "standard", "regular"})) {
        finish = FoilType::standard;
        return 1;
    }
    if (isFoilWord(word)) {
        finish = FoilType::holofoil;
        return 1;
    }
    return 0;
}

// Reads an edition or a promo; how many words it took, 0 for none.
std::size_t editionAt(const std::vector<CellWord>& words, std::size_t at, ImportPrinting& printing)
{
    const auto& word = words[at].text;
    // Unlike the finish and special readers, this one looks past a separator, which is what lets
    // "W/Promo" be read as one phrase. At the last word it is empty and matches nothing.
    const auto next = at + 1 < words.size() ? std::string_view(words[at + 1].text) : std::string_view();
    if (isAny(word, {"1st", "first"}) && isAny(next, {"edition", "ed"})) {
        printing.addEdition(Edition::first);
        return 2;
    }
    if (isAny(word, {"1stedition", "firstedition", "1sted", "1ed"})) {
        printing.addEdition(Edition::first);
        return 1;
    }
    if (word == "unlimited") {
        printing.addEdition(Edition::unlimited);
        return 1;
    }
    // "W Promo", also written "W/Promo".
    if (word == "w" && next == "promo") {
        printing.promo = true;
        return 2;
    }
    if (isAny(word, {"promo", "promotional", "wpromo"})) {
        printing.promo = true;
        return 1;
    }
    return 0;
}

std::size_t specialAt(const std::vector<CellWord>& words, std::size_t at, ImportPrinting& printing)
{
    const bool pairs = at + 1 < words.size() && !words[at + 1].startsPart;
    // Stays empty at the last word or before a new part, and the pair loop then finds nothing. In
    // "Cosmos Holo" the pair is unknown, so "cosmos" is taken alone and "holo" is left for the
    // next step.
    const auto pair = pairs ? words[at].text + " " + words[at + 1].text : std::string();
    for (const auto special : specialWords) {
        if (!pair.empty() && special == pair) {
            printing.special.push_back(pair);
            return 2;
        }
    }
    for (const auto special : specialWords) {
        if (special == words[at].text) {
            printing.special.push_back(words[at].text);
            return 1;
        }
    }
    return 0;
}

// The finish one part of a cell names: a foil word and "Reverse" together name the reverse holo; the standard print
// beside another finish makes the part mixed.
void addToPart(std::optional<FoilType>& part, FoilType named, bool& mixed)
{
    if (!part || *part == named) {
        part = named;
    } else if (*part != FoilType::standard && named != FoilType::standard) {
        // Neither is the standard print and they differ, so one is holofoil and the other reverse:
        // "Holo Reverse" ends as the reverse holo. For "Normal Holo" the part stays standard and
        // is marked mixed instead.
        part = FoilType::reverseHolofoil;
    } else {
        mixed = true;
    }
}

} // namespace

// Tells a cell that says nothing from one that cannot be read: a blank cell gives an empty
// printing, an unknown word gives none, and whatever was gathered before that word is dropped.
std::optional<ImportPrinting> read(std::string_view cell)
{
    if (Text::isBlank(cell)) {
        return ImportPrinting{};
    }
    const auto words = cellWords(cell);
    if (words.empty()) {
        // Signs alone: a dash says nothing, anything else ("*", "?") names no printing.
        return mark(cell) == false ? std::optional(ImportPrinting{}) : std::nullopt;
    }
    ImportPrinting printing;
    std::optional<FoilType> part;
    for (std::size_t at = 0; at < words.size();) {
        // A new part closes the finish of the one before, even when the new part names only an
        // edition. In "Holo, 1st Edition, Reverse" the holofoil is added at "1st", and the reverse
        // finish added at the end makes the printing mixed.
        if (words[at].startsPart && part) {
            printing.addFinish(*part);
            part.reset();
        }
        std::optional<FoilType> named;
        std::size_t taken = finishAt(words, at, named);
        if (named) {
            addToPart(part, *named, printing.mixed);
        }
        // Each reader is asked only when those before it took nothing, since these two write to
        // the printing as they match.
        taken = taken > 0 ? taken : editionAt(words, at, printing);
        taken = taken > 0 ? taken : specialAt(words, at, printing);
        // Filler is looked up last, so "Edition" is first offered to "1st" before it; after
        // "Unlimited" it is merely skipped.
        if (taken == 0 && std::ranges::find(fillerWords, words[at].text) != fillerWords.end()) {
            taken = 1;
        }
        if (taken == 0) {
            return std::nullopt;
        }
        at += taken;
    }
    // The last part has no following part to close it, so its finish is added here.
    if (part) {
        printing.addFinish(*part);
    }
    return printing;
}

// Has three outcomes: true, false, and none for a word in neither list, so callers must not take
// none for a no. A blank cell counts as false.
std::optional<bool> mark(std::string_view cell)
{
    const auto word = Text::fold(Text::trimmedView(cell));
    // Folded, so "Sí", "Sì" and "Não" meet "si" and "nao".
    static constexpr std::string_view yes[] = {"yes",          "y",          "true",   "1",      "x",      "ja",
                                               "wahr",         "oui",        "vrai",   "si",     "sim",    "verdadero",
                                               "vero",         "verdadeiro", "\u2713", "\u2714", "\u2611", "\u2705",
                                               "\u306F\u3044", "\uC608",     "\uB124", "\u662F", "\u6709"};
    static constexpr std::string_view no[] = {"no",
                                              "n",
                                              "false",
                                              "0",
                                              "",
                                              "nein",
                                              "falsch",
                                              "non",
                                              "faux",
                                              "falso",
                                              "nao",
                                              "-",
                                              "n/a",
                                              "none",
                                              "\u2610",
                                              "\u3044\u3044\u3048",
                                              "\uC544\uB2C8\uC694",
                                              "\uC544\uB2C8\uC624",
                                              "\u5426",
                                              "\u65E0"};
    if (std::ranges::find(yes, word) != std::end(yes)) {
        return true;
    }
    if (std::ranges::find(no, word) != std::end(no)) {
        return false;
    }
    return std::nullopt;
}

} // namespace ImportFinishWords

} // namespace tessavane
