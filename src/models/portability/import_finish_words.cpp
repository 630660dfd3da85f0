#include "models/portability/import_finish_words.h"

#include "foundation/text/text_folding.h"
#include "models/pricing/pricing_variant_mapper.h"

#include <algorithm>
#include <array>

namespace tessavane::ImportFinishWords {
namespace {

using Edition = ImportPrinting::Edition;

// The printings of their own a file may name, one or two words each as folded; "ball" alone names none.
constexpr std::array<std::string_view, 20> specialWords{
    "shadowless", "cosmos", "cracked ice", "galaxy",     "poke ball",   "pokeball", "master ball",
    "masterball", "stamp",  "stamped",     "prerelease", "pre release", "staff",    "league",
    "lenticular", "metal",  "jumbo",       "oversized",  "error",       "misprint"};

// Words that only qualify the others: "Holo Rare", "Unlimited Edition", "Reverse Holo Print".
constexpr std::array<std::string_view, 6> fillerWords{"edition", "ed", "rare", "print", "printing", "version"};

bool isAny(std::string_view word, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The printing one word names as a catalog or price source writes its key ("reverseHolofoil").
std::optional<ImportPrinting> asOneKey(std::string_view cell)
{
    const auto key = PricingVariantMapper::internalKey(cell);
    if (!key) {
        return std::nullopt;
    }
    ImportPrinting printing;
    if (*key == "first_edition") {
        printing.edition = Edition::first;
    } else if (*key == "promotional") {
        printing.promo = true;
    } else {
        printing.finish = foilTypeFromCatalogKey(key);
    }
    return printing;
}

// Reads the finish a word (with the one after it) names; how many words it took, 0 for none.
std::size_t readFinish(const std::vector<std::string>& words, std::size_t at, ImportPrinting& printing)
{
    const auto& word = words[at];
    const auto next = at + 1 < words.size() ? std::string_view(words[at + 1]) : std::string_view();
    const bool foilNext = isAny(next, {"holo", "holofoil", "foil", "holographic"});
    if (isAny(word, {"reverse", "rev"})) {
        printing.finish = FoilType::reverseHolofoil;
        return foilNext ? 2 : 1;
    }
    if (isAny(word, {"reverseholo", "reverseholofoil", "reversefoil"})) {
        printing.finish = FoilType::reverseHolofoil;
        return 1;
    }
    if (word == "non" && foilNext) {
        printing.finish = FoilType::standard;
        return 2;
    }
    if (isAny(word, {"nonholo", "nonfoil", "normal", "standard", "regular"})) {
        printing.finish = FoilType::standard;
        return 1;
    }
    if (isAny(word, {"holo", "holofoil", "foil", "holographic"})) {
        // "Reverse" already read keeps its finish: "Reverse Holo".
        if (!printing.finish) {
            printing.finish = FoilType::holofoil;
        }
        return 1;
    }
    return 0;
}

// Reads an edition or a promo; how many words it took, 0 for none.
std::size_t readEdition(const std::vector<std::string>& words, std::size_t at, ImportPrinting& printing)
{
    const auto& word = words[at];
    const auto next = at + 1 < words.size() ? std::string_view(words[at + 1]) : std::string_view();
    if (isAny(word, {"1st", "first"}) && isAny(next, {"edition", "ed"})) {
        printing.edition = Edition::first;
        return 2;
    }
    if (isAny(word, {"1stedition", "firstedition", "1sted", "1ed"})) {
        printing.edition = Edition::first;
        return 1;
    }
    if (word == "unlimited") {
        printing.edition = Edition::unlimited;
        return 1;
    }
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

std::size_t readSpecial(const std::vector<std::string>& words, std::size_t at, ImportPrinting& printing)
{
    const auto pair = at + 1 < words.size() ? words[at] + " " + words[at + 1] : std::string();
    for (const auto special : specialWords) {
        if (!pair.empty() && special == pair) {
            printing.special.push_back(pair);
            return 2;
        }
    }
    for (const auto special : specialWords) {
        if (special == words[at]) {
            printing.special.push_back(words[at]);
            return 1;
        }
    }
    return 0;
}

} // namespace

std::optional<ImportPrinting> read(std::string_view cell)
{
    if (Text::isBlank(cell)) {
        return ImportPrinting{};
    }
    const auto words = Text::whitespaceSeparatedWords(Text::foldedForm(cell));
    // One word may be a source's key run together ("reverseHolofoil"). Their key for "Unlimited" is their standard
    // print's; here it is an edition, whatever the card's finish.
    if (words.size() == 1 && words.front() != "unlimited") {
        if (auto key = asOneKey(Text::trimmedView(cell))) {
            return key;
        }
    }
    ImportPrinting printing;
    for (std::size_t at = 0; at < words.size();) {
        std::size_t taken = readFinish(words, at, printing);
        taken = taken > 0 ? taken : readEdition(words, at, printing);
        taken = taken > 0 ? taken : readSpecial(words, at, printing);
        if (taken == 0 && std::ranges::find(fillerWords, words[at]) != fillerWords.end()) {
            taken = 1;
        }
        if (taken == 0) {
            return std::nullopt;
        }
        at += taken;
    }
    return printing;
}

std::optional<bool> mark(std::string_view cell)
{
    const auto word = Text::fold(Text::trimmedView(cell));
    // Folded, so "Sí", "Sì" and "Não" meet "si" and "nao".
    static constexpr std::string_view yes[] = {
        "yes",    "y",      "true",         "1",      "x",         "ja",     "wahr",
        "oui",    "vrai",   "si",           "sim",    "verdadero", "vero",   "verdadeiro",
        "\u2713", "\u2714", "\u306F\u3044", "\uC608", "\uB124",    "\u662F", "\u6709"};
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

} // namespace tessavane::ImportFinishWords
