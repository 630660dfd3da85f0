#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_row_keys.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "foundation/logging/app_logger.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/text_normalizer.h"
#include "recognition_bench.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/candidates/candidate_ranking_evidence.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "support/real_catalog/installed_real_catalog.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace tessavane {

// ---- Read but lost: misses whose reads already named the card ----

namespace {

// Every catalog card's name and attacks, for telling what only one printing carries.
struct RecognitionBenchCatalogCard {
    std::string id;
    std::string name;
    std::string numberKey;
    std::optional<std::int64_t> total;
    std::vector<std::string> attacks;
};

std::vector<RecognitionBenchCatalogCard> recognitionBenchCatalogCards(SQLiteDatabase& database)
{
    return database.query(
        "SELECT c.id, c.name, COALESCE((SELECT GROUP_CONCAT(name, char(31)) FROM card_attacks "
        "WHERE card_id = c.id), ''), COALESCE(c.collector_number, ''), c.set_total FROM cards c;",
        {}, [](SQLiteStatement& row) {
            RecognitionBenchCatalogCard card{
                .id = row.string(0),
                .name = row.string(1),
                .numberKey = recognitionBenchNumberKey(CollectorNumberParser::normalizeComponent(row.string(3))),
                .total = row.optionalInt64(4)};
            std::string_view rest = row.string(2);
            while (!rest.empty()) {
                const auto separator = rest.find('\x1f');
                card.attacks.emplace_back(rest.substr(0, separator));
                rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
            }
            return card;
        });
}

// A name read names the card when, folded and without blanks, it is the card's within one mark: a logo suffix read
// glued to the name ("Ogerponex") or one of its marks misread ("Zacian Y", "Blacephalon exe") still names it.
bool recognitionBenchNamesTheCard(const std::optional<std::string>& read, const std::string& name)
{
    if (!read) {
        return false;
    }
    const auto key = [](const std::string& text) {
        auto folded = TextNormalizer::folded(text);
        std::erase(folded, ' ');
        return folded;
    };
    const auto readKey = key(*read);
    const auto nameKey = key(name);
    if (readKey.empty() || nameKey.empty()) {
        return false;
    }
    return readKey == nameKey || (nameKey.size() >= 6 && TextNormalizer::levenshtein(readKey, nameKey) <= 1);
}

// What the reads held that already named the face's own card, none when they held nothing of the kind: its name and
// its number (with its total when read) when no other printing bears them, attacks that only it carries in the catalog,
// or a name only it bears. Printings of one name and number ("Nest Ball" 7 of four sets) are told apart by what else
// was read.
std::optional<std::string> recognitionBenchHeldIdentity(const RecognitionBenchSample& sample,
                                                        const RecognitionCatalogRow& truth,
                                                        const std::vector<RecognitionBenchCatalogCard>& catalog)
{
    const bool name = recognitionBenchNamesTheCard(sample.readName, truth.name);
    const auto numberKey =
        truth.collectorNumber
            ? recognitionBenchNumberKey(CollectorNumberParser::normalizeComponent(*truth.collectorNumber))
            : std::string();
    const bool number =
        sample.readNumber && truth.collectorNumber &&
        recognitionBenchNumberKey(CollectorNumberParser::normalizeComponent(*sample.readNumber)) == numberKey;
    const bool total =
        sample.readTotal && truth.setTotal && CollectorNumberParser::totalsMatch(*sample.readTotal, *truth.setTotal);
    const auto sameNameAndNumber = [&](const RecognitionBenchCatalogCard& card) {
        return card.name == truth.name && card.numberKey == numberKey && (!total || card.total == truth.setTotal);
    };
    if (name && number && std::ranges::count_if(catalog, sameNameAndNumber) == 1) {
        return "name and number";
    }
    std::vector<std::string> ownAttacks;
    for (const auto& attack : sample.readAttacks) {
        if (attackNameFound(attack, truth.attackNames)) {
            ownAttacks.push_back(attack);
        }
    }
    const auto carriesThem = [&](const RecognitionBenchCatalogCard& card) {
        return std::ranges::all_of(ownAttacks,
                                   [&](const std::string& attack) { return attackNameFound(attack, card.attacks); });
    };
    if (!ownAttacks.empty() && std::ranges::count_if(catalog, carriesThem) == 1) {
        return "attacks only it carries";
    }
    const auto bearers = std::ranges::count_if(catalog, [&](const auto& card) { return card.name == truth.name; });
    if (name && bearers == 1) {
        return "a name only it bears";
    }
    return std::nullopt;
}

} // namespace

// The misses whose reads held the card's name and number or an identity only it carries: parsing or ranking lost
// them, not the photo. Returns how many.
std::size_t recognitionBenchPrintReadButLost(const std::vector<RecognitionBenchSample>& samples,
                                             SQLiteDatabase& database)
{
    RecognitionCatalogStore store(database);
    std::optional<std::vector<RecognitionBenchCatalogCard>> catalog;
    std::vector<std::string> lines;
    for (const auto& sample : samples) {
        if (sample.topOne() || !sample.error.empty()) {
            continue;
        }
        const auto rows = store.recognitionRows({CardID(sample.face.cardID)});
        if (rows.empty()) {
            continue;
        }
        if (!catalog) {
            catalog = recognitionBenchCatalogCards(database);
        }
        if (const auto held = recognitionBenchHeldIdentity(sample, rows.front(), *catalog)) {
            lines.push_back(fmt::format("  {} ({}): read {}; first {}", sample.face.file.filename().string(), *held,
                                        sample.read, sample.top.empty() ? "none" : sample.top.front()));
        }
    }
    std::printf("read but lost (misses whose reads held the card's name and number or an identity only it carries): "
                "%zu\n",
                lines.size());
    for (const auto& line : lines) {
        std::printf("%s\n", line.c_str());
    }
    return lines.size();
}

} // namespace tessavane
