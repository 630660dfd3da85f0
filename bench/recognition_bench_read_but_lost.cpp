#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "models/catalog/card_name_suffix_logo.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/text_normalizer.h"
#include "recognition_bench.h"
#include "services/recognition/candidates/move_name_match.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace tessavane {

// ---- Read but lost: misses whose reads already singled out the card ----

namespace {

// One catalog printing as the reads are held against it.
struct RecognitionBenchPrinting {
    std::string id;
    std::string name;
    // The name folded without blanks, and the same without the suffix logo it ends with ("Pidgeot EX" gives
    // "pidgeotex" and "pidgeot"): a name read without its logo still names the printing.
    std::string nameKey;
    std::string bareNameKey;
    std::string number;
    std::string numberKey;
    std::optional<std::int64_t> total;
    std::optional<std::int64_t> hp;
    std::vector<std::string> attacks;
};

std::string recognitionBenchNameKey(std::string_view name)
{
    auto folded = TextNormalizer::folded(name);
    std::erase(folded, ' ');
    return folded;
}

std::string recognitionBenchBareNameKey(std::string_view name)
{
    const auto logo = CardNameSuffixLogo::logoOf(name);
    return recognitionBenchNameKey(logo ? name.substr(0, name.size() - logo->size()) : name);
}

std::vector<RecognitionBenchPrinting> recognitionBenchPrintings(SQLiteDatabase& database)
{
    return database.query(
        "SELECT c.id, c.name, COALESCE((SELECT GROUP_CONCAT(name, char(31)) FROM card_attacks "
        "WHERE card_id = c.id), ''), COALESCE(c.collector_number, ''), c.set_total, c.hp FROM cards c;",
        {}, [](SQLiteStatement& row) {
            RecognitionBenchPrinting printing{
                .id = row.string(0),
                .name = row.string(1),
                .nameKey = recognitionBenchNameKey(row.string(1)),
                .bareNameKey = recognitionBenchBareNameKey(row.string(1)),
                .number = row.string(3),
                .numberKey = recognitionBenchNumberKey(CollectorNumberParser::normalizeComponent(row.string(3))),
                .total = row.optionalInt64(4),
                .hp = row.optionalInt64(5)};
            const auto attacks = row.string(2);
            std::string_view rest = attacks;
            while (!rest.empty()) {
                const auto separator = rest.find('\x1f');
                printing.attacks.emplace_back(rest.substr(0, separator));
                rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
            }
            return printing;
        });
}

// The fields an identity is made of; from `eachAttack` on, one bit for each attack read that the card carries.
enum RecognitionBenchField : unsigned {
    nameField = 1U << 0,
    hpField = 1U << 1,
    numberField = 1U << 2,
    totalField = 1U << 3,
    attacksField = 1U << 4,
    eachAttack = 5,
};
constexpr std::size_t recognitionBenchMostAttacks = 8;

// What the scan read that tells printings apart. Of the attacks read only those the card carries count: another line
// read among them (an ability, a rule) names no move of the card.
struct RecognitionBenchReads {
    std::string nameKey;
    // Whether some printing's name, or that name without its logo, is spelled as the name read: only those are named
    // then, not their neighbours a mark away ("Galarian SlowbroV" names "Galarian Slowbro V", not "Galarian Slowbro").
    bool nameSpelled = false;
    std::optional<std::int64_t> hp;
    std::string numberKey;
    std::optional<std::string> total;
    std::vector<std::string> attacks;

    unsigned read() const
    {
        return (nameKey.empty() ? 0 : nameField) | (hp ? hpField : 0) | (numberKey.empty() ? 0 : numberField) |
               (total ? totalField : 0) | (attacks.empty() ? 0 : attacksField);
    }
};

RecognitionBenchReads recognitionBenchReadsOf(const RecognitionBenchSample& sample,
                                              const RecognitionBenchPrinting& card)
{
    RecognitionBenchReads reads{
        .nameKey = sample.readName ? recognitionBenchNameKey(*sample.readName) : std::string(),
        .hp = sample.readHP,
        .numberKey = sample.readNumber
                         ? recognitionBenchNumberKey(CollectorNumberParser::normalizeComponent(*sample.readNumber))
                         : std::string(),
        .total = sample.readTotal && !sample.readTotal->empty() ? sample.readTotal : std::nullopt};
    for (const auto& attack : sample.readAttacks) {
        if (reads.attacks.size() < recognitionBenchMostAttacks && attackNameFound(attack, card.attacks)) {
            reads.attacks.push_back(attack);
        }
    }
    return reads;
}

// A name read names a printing when, folded and without blanks, it is the printing's name or that name without its
// suffix logo: a logo read glued ("Ogerponex") or left unread ("Pidgeot" of "Pidgeot EX") still names it. When no
// printing is spelled so, it names those within one mark, for names of six letters or more: one of a logo's marks
// misread ("Zacian Y", "Blacephalon exe").
bool recognitionBenchSpelled(const std::string& readKey, const RecognitionBenchPrinting& printing)
{
    return readKey == printing.nameKey || readKey == printing.bareNameKey;
}

bool recognitionBenchNameFits(const RecognitionBenchReads& reads, const RecognitionBenchPrinting& printing)
{
    if (reads.nameSpelled) {
        return recognitionBenchSpelled(reads.nameKey, printing);
    }
    const auto near = [&](const std::string& key) {
        return key.size() >= 6 && TextNormalizer::levenshtein(reads.nameKey, key) <= 1;
    };
    return near(printing.nameKey) || near(printing.bareNameKey);
}

// The fields of the reads the printing agrees with.
unsigned recognitionBenchFits(const RecognitionBenchReads& reads, const RecognitionBenchPrinting& printing)
{
    unsigned fits = 0;
    if (!reads.nameKey.empty() && recognitionBenchNameFits(reads, printing)) {
        fits |= nameField;
    }
    if (reads.hp && printing.hp == reads.hp) {
        fits |= hpField;
    }
    if (!reads.numberKey.empty() && printing.numberKey == reads.numberKey) {
        fits |= numberField;
    }
    if (reads.total && printing.total && CollectorNumberParser::totalsMatch(*reads.total, *printing.total)) {
        fits |= totalField;
    }
    bool carriesAll = !reads.attacks.empty();
    for (std::size_t index = 0; index < reads.attacks.size(); ++index) {
        // A printing whose row carries no attack carries none of those read.
        if (attackNameFound(reads.attacks[index], printing.attacks)) {
            fits |= 1U << (eachAttack + index);
        } else {
            carriesAll = false;
        }
    }
    return fits | (carriesAll ? attacksField : 0);
}

struct RecognitionBenchIdentity {
    std::string name;
    unsigned fields = 0;
};

// "the name, number and total read".
std::string recognitionBenchFieldsNamed(unsigned fields)
{
    const std::pair<unsigned, const char*> named[] = {{nameField, "name"},
                                                      {hpField, "HP"},
                                                      {numberField, "number"},
                                                      {totalField, "total"},
                                                      {attacksField, "attacks"}};
    std::vector<std::string> words;
    for (const auto& [field, word] : named) {
        if (fields & field) {
            words.emplace_back(word);
        }
    }
    std::string text = "the";
    for (std::size_t index = 0; index < words.size(); ++index) {
        text += (index == 0 ? " " : index + 1 == words.size() ? " and " : ", ") + words[index];
    }
    return text + " read";
}

// The identities the reads can make: the name and number, with the total when read; the name and the attacks, with
// the HP when read; the name alone; an attack alone; the name with everything else read.
std::vector<RecognitionBenchIdentity> recognitionBenchIdentities(const RecognitionBenchReads& reads)
{
    const auto read = reads.read();
    std::vector<RecognitionBenchIdentity> identities;
    const auto add = [&](std::string_view name, unsigned fields) {
        if (std::ranges::find(identities, fields, &RecognitionBenchIdentity::fields) == identities.end()) {
            auto& identity = identities.emplace_back();
            identity.name = name.empty() ? recognitionBenchFieldsNamed(fields) : std::string(name);
            identity.fields = fields;
        }
    };
    if ((read & (nameField | numberField)) == (nameField | numberField)) {
        add({}, nameField | numberField | (read & totalField));
    }
    if ((read & (nameField | attacksField)) == (nameField | attacksField)) {
        add({}, nameField | attacksField | (read & hpField));
    }
    if (read & nameField) {
        add("a name only it bears", nameField);
    }
    for (std::size_t index = 0; index < reads.attacks.size(); ++index) {
        add(fmt::format("an attack only it carries ({})", reads.attacks[index]), 1U << (eachAttack + index));
    }
    if (read & nameField) {
        add({}, read);
    }
    return identities;
}

// What the reads held that singled out the face's own card: an identity counts only where the card agrees with every
// field of it and no other printing of the catalog does. None when no identity held.
std::optional<std::string> recognitionBenchHeldIdentity(const RecognitionBenchSample& sample,
                                                        const RecognitionBenchPrinting& card,
                                                        const std::vector<RecognitionBenchPrinting>& catalog)
{
    auto reads = recognitionBenchReadsOf(sample, card);
    reads.nameSpelled = !reads.nameKey.empty() && std::ranges::any_of(catalog, [&](const auto& printing) {
        return recognitionBenchSpelled(reads.nameKey, printing);
    });
    const auto identities = recognitionBenchIdentities(reads);
    if (identities.empty()) {
        return std::nullopt;
    }
    const auto cardFits = recognitionBenchFits(reads, card);
    std::vector<std::size_t> bearers(identities.size(), 0);
    for (const auto& printing : catalog) {
        const auto fits = recognitionBenchFits(reads, printing);
        for (std::size_t index = 0; index < identities.size(); ++index) {
            bearers[index] += (fits & identities[index].fields) == identities[index].fields ? 1 : 0;
        }
    }
    for (std::size_t index = 0; index < identities.size(); ++index) {
        if ((cardFits & identities[index].fields) == identities[index].fields && bearers[index] == 1) {
            return identities[index].name;
        }
    }
    return std::nullopt;
}

} // namespace

std::string recognitionBenchFetchOf(const RecognitionBenchSample& sample)
{
    if (sample.candidates.empty()) {
        return "no candidate";
    }
    if (const auto place = sample.placeOfCard()) {
        return fmt::format("right card fetched, at {} of {}", *place, sample.candidates.size());
    }
    return fmt::format("right card not fetched ({} candidates)", sample.candidates.size());
}

// The misses whose reads already singled out the card: parsing, fetching or ranking lost them, not the photo. Each is
// named with what was read, the identity that held and where the card stood. Returns how many.
std::size_t recognitionBenchPrintReadButLost(const std::vector<RecognitionBenchSample>& samples,
                                             SQLiteDatabase& database)
{
    std::optional<std::vector<RecognitionBenchPrinting>> catalog;
    std::vector<std::string> lines;
    for (const auto& sample : samples) {
        if (sample.topOne() || !sample.error.empty()) {
            continue;
        }
        if (!catalog) {
            catalog = recognitionBenchPrintings(database);
        }
        const auto card = std::ranges::find(*catalog, sample.face.cardID, &RecognitionBenchPrinting::id);
        if (card == catalog->end()) {
            continue;
        }
        if (const auto held = recognitionBenchHeldIdentity(sample, *card, *catalog)) {
            lines.push_back(fmt::format(
                "  {} {} [{} {}/{}] ({}): read {}; {}; first {}", sample.face.file.filename().string(), card->id,
                card->name, card->number, card->total ? std::to_string(*card->total) : "-", *held, sample.read,
                recognitionBenchFetchOf(sample), sample.candidates.empty() ? "none" : sample.candidates.front()));
        }
    }
    std::printf("read but lost (misses whose reads singled out the card: an identity no other printing bears): %zu\n",
                lines.size());
    for (const auto& line : lines) {
        std::printf("%s\n", line.c_str());
    }
    return lines.size();
}

} // namespace tessavane
