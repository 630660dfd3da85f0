// Catalog ingest of 23,546 cards into a fresh database made by the schema installer: generated cards of the real
// catalog's shape, and the real English catalog when /work/shared/fixtures/catalog-full.json.xz exists (read at run
// time through `xz -dc`; those benchmarks are not registered when the file or xz is missing).
// Counters: cards_per_s overall, first10_ms and last10_ms per card over the first and last tenth of the cards, and
// their ratio (flat cost is 1).
#include "ceilings.h"
#include "data/database/sqlite_database.h"
#include "data/stores/catalog/catalog_store.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "models/catalog_ingest/catalog_ingest_set.h"
#include "real_catalog.h"
#include "scratch_database.h"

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

// Builds card catalogs in memory and times how CatalogStore writes their cards to a scratch
// database. Registration runs during static initialization and gives each case a function that
// yields a catalog, so a catalog is built when the first case asks for it and is then shared,
// read-only, by the later ones. Every iteration opens a new database and writes series, then sets,
// then cards, because each step needs the IDs returned by the one before. Only the card step is
// timed, and its figures are kept per card in write order so that early and late cards can be
// compared.
constexpr int generatedSeriesCount = 21;
constexpr int generatedSetCount = 218;
constexpr int generatedCardCount = 23'546;
constexpr char provider[] = "tcgdex";

using bench::IngestCatalog;
using bench::IngestSet;

const std::vector<std::string>& energyTypes()
{
    // The order matters: generatedCatalog draws with % 9, which reaches Grass through Fairy and
    // leaves out Dragon and Colorless. Colorless enters only as the last entry of an attack's
    // cost.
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
    // The fixed seed repeats the same draws on every run, so results stay comparable. Adding,
    // removing or moving a random() call changes the cards generated after it.
    std::mt19937 random(20240611);

    IngestCatalog catalog;
    for (int index = 0; index < generatedSeriesCount; ++index) {
        catalog.series.push_back(CatalogIngestSeries{"series" + std::to_string(index),
                                                     "Series " + std::to_string(index), std::nullopt, std::nullopt});
    }
    for (int index = 0; index < generatedSetCount; ++index) {
        CatalogIngestSetData data;
        data.providerID = "set" + std::to_string(index);
        // Sets go round the series in turn, so set 25 belongs to series 4. This ID and the index
        // stored beside the set below must name the same series, since ingest finds the parent
        // through the index.
        data.seriesProviderID = catalog.series[index % generatedSeriesCount].providerID;
        data.name = "Set " + std::to_string(index);
        data.officialCardCount = generatedCardCount / generatedSetCount;
        catalog.sets.push_back(
            IngestSet{CatalogIngestSet(data), static_cast<std::size_t>(index % generatedSeriesCount), {}});
    }
    for (int index = 0; index < generatedCardCount; ++index) {
        // Multiplying before dividing gives each set one contiguous block of cards. Index 108
        // gives 23,544 / 23,546 = 0 and index 109 gives 23,762 / 23,546 = 1, so set 0 holds 109
        // cards; the last index gives 217, the last valid set.
        auto& set = catalog.sets[static_cast<std::size_t>(index) * generatedSetCount / generatedCardCount];
        // Numbers count from 1 within a set and come from its current size, so they stay unique
        // only while each card is appended before the next one is numbered.
        const auto number = std::to_string(set.cards.size() + 1);
        const auto dex = static_cast<std::int64_t>(random() % 1025 + 1);
        CatalogIngestCardData data;
        data.providerID = set.set.providerID + "-" + number;
        data.localID = number;
        data.isFullyHydrated = true;
        data.illustrator = "Artist " + std::to_string(random() % 400);
        data.rarity = rarities[random() % rarities.size()];
        // One letter from D to I.
        data.regulationMark = std::string(1, static_cast<char>('D' + random() % 6));
        data.variants = {.normal = random() % 2 == 0, .holo = random() % 3 == 0, .reverse = random() % 2 == 0};
        const auto kind = random() % 100;
        // Of the 100 values, 0 to 84 make a Pokémon, 85 to 96 a trainer and 97 to 99 an energy.
        if (kind < 85) {
            data.name = names[random() % names.size()] + (random() % 5 == 0 ? " ex" : "");
            data.category = "Pokemon";
            // Hit points run from 30 to 320 in steps of 10.
            data.hp = 30 + static_cast<std::int64_t>(random() % 30) * 10;
            data.stage = stages[random() % stages.size()];
            data.types = {types[random() % 9]};
            data.dexIDs = {dex};
            // About one Pokémon in 60 gets its name replaced by a two-species one and a second dex
            // number. That number always differs from the first and stays in range: 25 gives 26,
            // 1024 gives 1 and 1025 gives 2.
            if (random() % 60 == 0) {
                data.name = names[random() % names.size()] + " & " + names[random() % names.size()] + " GX";
                data.dexIDs.push_back(dex % 1024 + 1);
            }
            data.retreat = static_cast<std::int64_t>(random() % 4);
            const auto attackCount = 1 + random() % 2;
            for (std::size_t attack = 0; attack < attackCount; ++attack) {
                // One to three entries of the card's own type, the last then overwritten: a Fire
                // card with three gets Fire, Fire, Colorless, and a cost of one is just Colorless.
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
        // Kept in step with the cards appended, because ingest reserves its timing list from this
        // count.
        ++catalog.cardCount;
    }
    return catalog;
}

const IngestCatalog* generated()
{
    // Built on the first call and kept until exit, so the returned pointer stays valid and later
    // cases reuse the same cards.
    static const auto catalog = generatedCatalog();
    return &catalog;
}

const IngestCatalog* real()
{
    // The outcome of the first read is kept, including a failed one, so the file is read at most
    // once and a failure gives null to every real-catalog case.
    static const auto catalog = bench::readFullCatalog();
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

// Collects one time in milliseconds per card, whichever path is taken, then derives the iteration
// time and the counters from that list.
void ingest(benchmark::State& state, const IngestCatalog& catalog, IngestPath path)
{
    for (auto _ : state) {
        std::vector<double> perCard;
        perCard.reserve(catalog.cardCount);
        {
            // The inner block destroys the store and then the database before the figures are
            // worked out. A new database per iteration means that no iteration updates cards left
            // by another.
            bench::ScratchDatabase scratch("ingest");
            SQLiteDatabase& database = *scratch.database;
            CatalogStore store(database);
            std::vector<SeriesID> seriesIDs;
            for (const auto& series : catalog.series) {
                // IDs are kept in catalog order, so a set's seriesIndex, and later a set's own
                // index, can look them up directly.
                seriesIDs.push_back(store.upsertSeries(series, provider));
            }
            std::vector<SetID> setIDs;
            for (const auto& set : catalog.sets) {
                setIDs.push_back(store.upsertSet(set.set, seriesIDs[set.seriesIndex], provider));
            }
            // Shared by all paths: bulk calls it inside its own transaction, the others call it
            // directly.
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
                        // A batch has a single duration, so each of its cards gets an equal part:
                        // 108 cards in 54 ms count as 0.5 ms each. Empty sets were skipped above,
                        // so the divisor is never zero.
                        const auto each = milliseconds(std::chrono::steady_clock::now() - start) / cards.size();
                        perCard.insert(perCard.end(), cards.size(), each);
                    }
                }
            };
            if (path == IngestPath::bulk) {
                // Declared outside the transaction so that it can still be read after the commit.
                // The value set here is replaced once the last batch is written.
                auto finalStepStart = std::chrono::steady_clock::now();
                database.transaction([&] {
                    writeSets();
                    finalStepStart = std::chrono::steady_clock::now();
                    store.rebuildCardsSearchIndex();
                });
                // Taken after transaction returns, so it covers both the index rebuild and the
                // commit. As every card gets the same addition, it pulls last_over_first towards
                // 1.
                const auto share = milliseconds(std::chrono::steady_clock::now() - finalStepStart) /
                                   std::max<std::size_t>(1, perCard.size());
                for (auto& each : perCard) {
                    each += share;
                }
            } else {
                writeSets();
            }
        }

        const double total = std::accumulate(perCard.begin(), perCard.end(), 0.0);
        // With 23,546 cards a tenth is 2,354; with fewer than ten it is one card, which keeps the
        // divisor above zero.
        const auto tenth = std::max<std::size_t>(1, perCard.size() / 10);
        const double first = std::accumulate(perCard.begin(), perCard.begin() + tenth, 0.0) / tenth;
        const double last = std::accumulate(perCard.end() - tenth, perCard.end(), 0.0) / tenth;
        // The benchmark library expects seconds. The total is the sum of the card times, so
        // creating the database and writing series and sets are left out.
        state.SetIterationTime(total / 1000.0);
        state.counters["cards"] = static_cast<double>(perCard.size());
        state.counters["cards_per_s"] = perCard.size() / (total / 1000.0);
        state.counters["first10_ms"] = first;
        state.counters["last10_ms"] = last;
        // A value of 2 means that the last tenth cost twice as much per card as the first.
        state.counters["last_over_first"] = last / first;
    }
}

void registerBenchmarks()
{
    // Takes a function, not a catalog, so a case that is filtered out never builds or reads its
    // cards. Each case runs one iteration, which is already a whole ingest.
    const auto add = [](const char* name, const IngestCatalog* (*catalog)(), IngestPath path) {
        // The lambda copies the function pointer and the path, because it runs long after add has
        // returned.
        benchmark::RegisterBenchmark(name,
                                     [catalog, path](benchmark::State& state) {
                                         const auto* cards = catalog();
                                         // Called ahead of the timed loop, so building the catalog
                                         // is not counted. A null result skips the case here even
                                         // though its registration went through.
                                         if (!cards) {
                                             bench::skipCase(state, "the real catalog fixture is absent");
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
    if (!bench::fullCatalogPresent()) {
        std::cerr << "catalog-full.json.xz not found: real-catalog ingest benchmarks skipped\n";
        return;
    }
    add("CatalogIngest/real/bulk", real, IngestPath::bulk);
    add("CatalogIngest/real/bulk_per_set", real, IngestPath::bulkPerSet);
    add("CatalogIngest/real/card_by_card", real, IngestPath::cardByCard);
}

// The comma expression calls the void function and yields true, which makes registration part of
// initializing this constant, ahead of the benchmark run.
const bool registered = (registerBenchmarks(), true);

} // namespace
