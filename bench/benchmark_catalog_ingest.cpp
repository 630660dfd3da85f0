// Catalog ingest of 23,546 cards into a fresh database made by the schema installer: generated cards of the real
// catalog's shape, and the real English catalog when /work/shared/fixtures/catalog-full.json.xz exists (read at run
// time through `xz -dc`; those benchmarks are not registered when the file or xz is missing).
// Counters: cards_per_s overall, first10_ms and last10_ms per card over the first and last tenth of the cards, and
// their ratio (flat cost is 1).
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "domain/models/catalog_ingest/catalog_ingest_card.h"
#include "domain/models/catalog_ingest/catalog_ingest_set.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

constexpr int generatedSeriesCount = 21;
constexpr int generatedSetCount = 218;
constexpr int generatedCardCount = 23'546;
constexpr char provider[] = "tcgdex";
const char* const fullCatalog = "/work/shared/fixtures/catalog-full.json.xz";

struct IngestSet {
    CatalogIngestSet set;
    std::size_t seriesIndex = 0;
    std::vector<CatalogIngestCard> cards;
};

struct IngestCatalog {
    std::vector<CatalogIngestSeries> series;
    std::vector<IngestSet> sets;
    std::size_t cardCount = 0;
};

const std::vector<std::string>& energyTypes()
{
    static const std::vector<std::string> types{"Grass",    "Fire",  "Water", "Lightning", "Psychic",  "Fighting",
                                                "Darkness", "Metal", "Fairy", "Dragon",    "Colorless"};
    return types;
}

// Shaped like the real catalog: 85 % Pokémon with one or two attacks, some with an ability, a weakness, a
// resistance; a few multi-species cards; trainers and energies without relationships.
IngestCatalog generatedCatalog()
{
    static const std::vector<std::string> names{
        "Pikachu",   "Raichu",  "Charizard", "Charmander", "Bulbasaur", "Ivysaur",   "Venusaur", "Squirtle",
        "Blastoise", "Ho-Oh",   "Mr. Mime",  "Farfetch'd", "Mewtwo",    "Gengar",    "Eevee",    "Snorlax",
        "Dragonite", "Umbreon", "Sylveon",   "Lugia",      "Rayquaza",  "Gardevoir", "Chi-Yu",   "Flabébé"};
    static const std::vector<std::string> rarities{"Common", "Uncommon", "Rare", "Rare Holo", "Double Rare"};
    static const std::vector<std::string> stages{"Basic", "Stage1", "Stage2"};
    const auto& types = energyTypes();
    std::mt19937 random(20240611);

    IngestCatalog catalog;
    for (int index = 0; index < generatedSeriesCount; ++index) {
        catalog.series.push_back(CatalogIngestSeries{"series" + std::to_string(index),
                                                     "Series " + std::to_string(index), std::nullopt, std::nullopt});
    }
    for (int index = 0; index < generatedSetCount; ++index) {
        CatalogIngestSetData data;
        data.providerID = "set" + std::to_string(index);
        data.seriesProviderID = catalog.series[index % generatedSeriesCount].providerID;
        data.name = "Set " + std::to_string(index);
        data.officialCardCount = generatedCardCount / generatedSetCount;
        catalog.sets.push_back(
            IngestSet{CatalogIngestSet(data), static_cast<std::size_t>(index % generatedSeriesCount), {}});
    }
    for (int index = 0; index < generatedCardCount; ++index) {
        auto& set = catalog.sets[static_cast<std::size_t>(index) * generatedSetCount / generatedCardCount];
        const auto number = std::to_string(set.cards.size() + 1);
        const auto dex = static_cast<std::int64_t>(random() % 1025 + 1);
        CatalogIngestCardData data;
        data.providerID = set.set.providerID + "-" + number;
        data.localID = number;
        data.isFullyHydrated = true;
        data.illustrator = "Artist " + std::to_string(random() % 400);
        data.rarity = rarities[random() % rarities.size()];
        data.regulationMark = std::string(1, static_cast<char>('D' + random() % 6));
        data.variants = {.normal = random() % 2 == 0, .holo = random() % 3 == 0, .reverse = random() % 2 == 0};
        const auto kind = random() % 100;
        if (kind < 85) {
            data.name = names[random() % names.size()] + (random() % 5 == 0 ? " ex" : "");
            data.category = "Pokemon";
            data.hp = 30 + static_cast<std::int64_t>(random() % 30) * 10;
            data.stage = stages[random() % stages.size()];
            data.types = {types[random() % 9]};
            data.dexIDs = {dex};
            if (random() % 60 == 0) {
                data.name = names[random() % names.size()] + " & " + names[random() % names.size()] + " GX";
                data.dexIDs.push_back(dex % 1024 + 1);
            }
            data.retreat = static_cast<std::int64_t>(random() % 4);
            const auto attackCount = 1 + random() % 2;
            for (std::size_t attack = 0; attack < attackCount; ++attack) {
                std::vector<std::string> cost(1 + random() % 3, data.types.front());
                cost.back() = "Colorless";
                data.attacks.push_back(CatalogIngestAttack{"Attack " + std::to_string(random() % 3000),
                                                           std::string("Flip a coin. If heads, this attack does more."),
                                                           std::to_string(10 * (1 + random() % 20)), cost});
            }
            if (random() % 5 == 0) {
                data.abilities.push_back(CatalogIngestAbility{"Ability " + std::to_string(random() % 800),
                                                              std::string("Ability"),
                                                              std::string("Once during your turn, you may draw.")});
            }
            data.weaknesses.push_back(CatalogIngestTypedValue{types[random() % 9], std::string("×2")});
            if (random() % 3 == 0) {
                data.resistances.push_back(CatalogIngestTypedValue{types[random() % 9], std::string("-30")});
            }
        } else if (kind < 97) {
            data.name = "Trainer " + std::to_string(random() % 1500);
            data.category = "Trainer";
            data.trainerType = "Item";
        } else {
            data.name = "Basic " + types[random() % 9] + " Energy";
            data.category = "Energy";
            data.energyType = "Basic";
        }
        set.cards.push_back(CatalogIngestCard(data));
        ++catalog.cardCount;
    }
    return catalog;
}

std::optional<std::string> optionalText(const nlohmann::json& value)
{
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number_integer()) {
        return std::to_string(value.get<std::int64_t>());
    }
    return std::nullopt;
}

// Absent or null reads as the empty text.
std::string text(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<std::int64_t> optionalInteger(const nlohmann::json& value)
{
    return value.is_number_integer() ? std::optional(value.get<std::int64_t>()) : std::nullopt;
}

std::vector<std::string> texts(const nlohmann::json& value)
{
    std::vector<std::string> result;
    if (value.is_array()) {
        for (const auto& entry : value) {
            if (entry.is_string()) {
                result.push_back(entry.get<std::string>());
            }
        }
    }
    return result;
}

std::vector<CatalogIngestTypedValue> typedValues(const nlohmann::json& value)
{
    std::vector<CatalogIngestTypedValue> result;
    if (value.is_array()) {
        for (const auto& entry : value) {
            result.push_back(CatalogIngestTypedValue{text(entry, "type"), optionalText(entry["value"])});
        }
    }
    return result;
}

CatalogIngestCard realCard(const nlohmann::json& card)
{
    CatalogIngestCardData data;
    data.providerID = text(card, "id");
    data.localID = text(card, "localId");
    data.name = text(card, "name");
    data.isFullyHydrated = true;
    data.category = optionalText(card["category"]);
    data.hp = optionalInteger(card["hp"]);
    data.types = texts(card["types"]);
    data.stage = optionalText(card["stage"]);
    data.evolveFrom = optionalText(card["evolveFrom"]);
    data.rarity = optionalText(card["rarity"]);
    data.illustrator = optionalText(card["illustrator"]);
    data.regulationMark = optionalText(card["regulationMark"]);
    data.retreat = optionalInteger(card["retreat"]);
    data.trainerType = optionalText(card["trainerType"]);
    data.energyType = optionalText(card["energyType"]);
    if (card["dexId"].is_array()) {
        for (const auto& number : card["dexId"]) {
            data.dexIDs.push_back(number.get<std::int64_t>());
        }
    }
    if (card["attacks"].is_array()) {
        for (const auto& attack : card["attacks"]) {
            data.attacks.push_back(CatalogIngestAttack{text(attack, "name"), std::nullopt,
                                                       optionalText(attack["damage"]), texts(attack["cost"])});
        }
    }
    if (card["abilities"].is_array()) {
        for (const auto& ability : card["abilities"]) {
            data.abilities.push_back(
                CatalogIngestAbility{text(ability, "name"), optionalText(ability["type"]), std::nullopt});
        }
    }
    data.weaknesses = typedValues(card["weaknesses"]);
    data.resistances = typedValues(card["resistances"]);
    for (const auto& variant : texts(card["variants"])) {
        data.variants.normal |= variant == "normal";
        data.variants.holo |= variant == "holo";
        data.variants.reverse |= variant == "reverse";
        data.variants.firstEdition |= variant == "firstEdition";
    }
    return CatalogIngestCard(data);
}

std::optional<std::string> decompressedFullCatalog()
{
    if (!std::filesystem::exists(fullCatalog)) {
        return std::nullopt;
    }
    FILE* pipe = popen((std::string("xz -dc ") + fullCatalog + " 2>/dev/null").c_str(), "r");
    if (!pipe) {
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    for (std::size_t read = 0; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, read);
    }
    if (pclose(pipe) != 0 || text.empty()) {
        return std::nullopt;
    }
    return text;
}

// Cards in the file's order, grouped by set in the order their sets first appear.
std::optional<IngestCatalog> realCatalog()
{
    const auto decompressed = decompressedFullCatalog();
    if (!decompressed) {
        return std::nullopt;
    }
    const auto document = nlohmann::json::parse(*decompressed, nullptr, false);
    if (!document.is_object() || !document["cards"].is_array()) {
        return std::nullopt;
    }
    IngestCatalog catalog;
    std::map<std::string, std::size_t> seriesIndex;
    for (const auto& series : document["series"]) {
        seriesIndex[text(series, "id")] = catalog.series.size();
        catalog.series.push_back(
            CatalogIngestSeries{text(series, "id"), text(series, "name"), std::nullopt, std::nullopt});
    }
    std::map<std::string, std::size_t> setIndex;
    for (const auto& set : document["sets"]) {
        CatalogIngestSetData data;
        data.providerID = text(set, "id");
        data.seriesProviderID = text(set["serie"], "id");
        data.name = text(set, "name");
        data.officialCardCount = optionalInteger(set["cardCount"]["official"]);
        data.officialAbbreviation = optionalText(set["abbreviation"]);
        data.tcgOnlineCode = optionalText(set["tcgOnline"]);
        setIndex[data.providerID] = catalog.sets.size();
        catalog.sets.push_back(IngestSet{CatalogIngestSet(data), seriesIndex.at(data.seriesProviderID), {}});
    }
    for (const auto& card : document["cards"]) {
        catalog.sets[setIndex.at(text(card["set"], "id"))].cards.push_back(realCard(card));
        ++catalog.cardCount;
    }
    return catalog;
}

const IngestCatalog* generated()
{
    static const auto catalog = generatedCatalog();
    return &catalog;
}

const IngestCatalog* real()
{
    static const auto catalog = realCatalog();
    return catalog ? &*catalog : nullptr;
}

// bulk: the whole ingest in one transaction, one batch per set without reindexing, then the full-text index
// rebuilt once; that last step and the commit are spread evenly over every card. bulkPerSet: one batch per set,
// each its own transaction, reindexing its cards.
enum class IngestPath { cardByCard, bulk, bulkPerSet };

double milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void ingest(benchmark::State& state, const IngestCatalog& catalog, IngestPath path)
{
    for (auto _ : state) {
        const auto folder =
            std::filesystem::temp_directory_path() / ("tessavane-ingest-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        std::vector<double> perCard;
        perCard.reserve(catalog.cardCount);
        {
            SQLiteDatabase database(folder / "catalog.sqlite");
            database.open();
            database.ensureSchema("1.0.0");
            CatalogStore store(database);
            std::vector<SeriesID> seriesIDs;
            for (const auto& series : catalog.series) {
                seriesIDs.push_back(store.upsertSeries(series, provider));
            }
            std::vector<SetID> setIDs;
            for (const auto& set : catalog.sets) {
                setIDs.push_back(store.upsertSet(set.set, seriesIDs[set.seriesIndex], provider));
            }
            const auto writeSets = [&] {
                for (std::size_t index = 0; index < catalog.sets.size(); ++index) {
                    const auto& cards = catalog.sets[index].cards;
                    if (path == IngestPath::cardByCard) {
                        for (const auto& card : cards) {
                            const auto start = std::chrono::steady_clock::now();
                            store.upsertCardAtomically(card, setIDs[index], provider);
                            perCard.push_back(milliseconds(std::chrono::steady_clock::now() - start));
                        }
                    } else if (!cards.empty()) {
                        const auto start = std::chrono::steady_clock::now();
                        store.upsertCards(cards, setIDs[index], provider, std::nullopt, path == IngestPath::bulkPerSet);
                        const auto each = milliseconds(std::chrono::steady_clock::now() - start) / cards.size();
                        perCard.insert(perCard.end(), cards.size(), each);
                    }
                }
            };
            if (path == IngestPath::bulk) {
                auto finalStepStart = std::chrono::steady_clock::now();
                database.transaction([&] {
                    writeSets();
                    finalStepStart = std::chrono::steady_clock::now();
                    store.rebuildCardsSearchIndex();
                });
                const auto share = milliseconds(std::chrono::steady_clock::now() - finalStepStart) /
                                   std::max<std::size_t>(1, perCard.size());
                for (auto& each : perCard) {
                    each += share;
                }
            } else {
                writeSets();
            }
        }
        std::filesystem::remove_all(folder);

        const double total = std::accumulate(perCard.begin(), perCard.end(), 0.0);
        const auto tenth = std::max<std::size_t>(1, perCard.size() / 10);
        const double first = std::accumulate(perCard.begin(), perCard.begin() + tenth, 0.0) / tenth;
        const double last = std::accumulate(perCard.end() - tenth, perCard.end(), 0.0) / tenth;
        state.SetIterationTime(total / 1000.0);
        state.counters["cards"] = static_cast<double>(perCard.size());
        state.counters["cards_per_s"] = perCard.size() / (total / 1000.0);
        state.counters["first10_ms"] = first;
        state.counters["last10_ms"] = last;
        state.counters["last_over_first"] = last / first;
    }
}

void registerBenchmarks()
{
    const auto add = [](const char* name, const IngestCatalog* (*catalog)(), IngestPath path) {
        benchmark::RegisterBenchmark(name,
                                     [catalog, path](benchmark::State& state) {
                                         const auto* cards = catalog();
                                         if (!cards) {
                                             state.SkipWithError("the catalog could not be read");
                                             return;
                                         }
                                         ingest(state, *cards, path);
                                     })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    };
    add("CatalogIngest/generated/bulk", generated, IngestPath::bulk);
    add("CatalogIngest/generated/bulk_per_set", generated, IngestPath::bulkPerSet);
    add("CatalogIngest/generated/card_by_card", generated, IngestPath::cardByCard);
    if (!std::filesystem::exists(fullCatalog)) {
        std::cerr << "catalog-full.json.xz not found: real-catalog ingest benchmarks skipped\n";
        return;
    }
    add("CatalogIngest/real/bulk", real, IngestPath::bulk);
    add("CatalogIngest/real/bulk_per_set", real, IngestPath::bulkPerSet);
    add("CatalogIngest/real/card_by_card", real, IngestPath::cardByCard);
}

const bool registered = (registerBenchmarks(), true);

} // namespace
