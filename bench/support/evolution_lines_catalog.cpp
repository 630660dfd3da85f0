/*
 * Writes a catalog whose evolution links are worked out from species numbers alone. Series, sets
 * and species go in first, since each card names a set and a species by id; then each set gets its
 * evolution lines and, where those leave room, basics. Nothing is random, so the same constants
 * give the same rows.
 */
#include "evolution_lines_catalog.h"

#include "generated_catalog_rows.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tessavane::bench {
namespace {

constexpr int linesPerSet = 25;
// Rounded up, so a short last line counts: 1025 species make 342 lines, the last holding just 1024
// and 1025.
constexpr int lineCount = (evolutionSpeciesCount + 2) / 3;

void fillSeriesAndSets(SQLiteDatabase& database)
{
    // Sets 0 to 249 fall in series 0 to 12, and 250 / 20 + 1 = 13 covers them.
    insertNumberedSeries(database, evolutionSetCount / evolutionSetsPerSeries + 1);
    for (int set = 0; set < evolutionSetCount; ++set) {
        database.run("INSERT INTO sets (id, provider, provider_set_id, series_id, name, release_date) "
                     "VALUES (?, 'tcgdex', ?, ?, ?, ?);",
                     [&](SQLiteStatement& statement) {
                         statement.bind("set." + std::to_string(set), 1);
                         statement.bind(std::to_string(set), 2);
                         statement.bind("series." + std::to_string(set / evolutionSetsPerSeries), 3);
                         statement.bind("Expansion " + std::to_string(set), 4);
                         statement.bind(std::to_string(1999 + set / 10) + "-06-15", 5);
                     });
    }
}

void fillSpecies(SQLiteDatabase& database)
{
    for (int number = 1; number <= evolutionSpeciesCount; ++number) {
        database.run("INSERT INTO pokemon (id, national_pokedex_id, name, generation, created_at, updated_at) "
                     "VALUES (?, ?, ?, 1, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                     [&](SQLiteStatement& statement) {
                         statement.bind(evolutionSpeciesID(number), 1);
                         statement.bind(static_cast<std::int64_t>(number), 2);
                         statement.bind(evolutionSpeciesName(number), 3);
                     });
    }
}

// `stage` indexes the three names and must be 0 to 2. Above 0 the card evolves from species - 1,
// which holds because the species of a line are numbered in a row; a basic binds an empty optional
// there.
void addCard(SQLiteDatabase& database, int set, int number, int species, const std::string& name, int stage)
{
    static const char* stages[] = {"Basic", "Stage 1", "Stage 2"};
    const auto id = evolutionCardID(set, number);
    database.run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                 "supertype, stage, evolves_from, created_at, updated_at) VALUES (?, 'tcgdex', ?, ?, ?, ?, "
                 "'Pokemon', ?, ?, '2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                 [&](SQLiteStatement& statement) {
                     statement.bind(id, 1);
                     statement.bind(id, 2);
                     statement.bind("set." + std::to_string(set), 3);
                     statement.bind(name, 4);
                     statement.bind(std::to_string(number), 5);
                     statement.bind(std::string(stages[stage]), 6);
                     statement.bind(stage == 0 ? std::optional<std::string>()
                                               : std::optional(evolutionSpeciesName(species - 1)),
                                    7);
                 });
    database.run("INSERT INTO card_pokemon (card_id, pokemon_id, display_order) VALUES (?, ?, 0);",
                 [&](SQLiteStatement& statement) {
                     statement.bind(id, 1);
                     statement.bind(evolutionSpeciesID(species), 2);
                 });
}

} // namespace

std::string evolutionSpeciesName(int number)
{
    static const std::vector<std::string> syllables{"char", "bul", "squir", "pi",  "ka", "mander", "saur", "tle",
                                                    "zu",   "mi",  "ra",    "chu", "lo", "an",     "vee",  "ton"};
    std::string name;
    // Base-16 digits from the lowest up, one syllable each. Adding 16 gives even species 1 two of
    // them: 17 has digits 1 and 1, "Bulbul"; 1025 becomes 1041, digits 1, 1 and 4, "Bulbulka".
    for (int rest = number + 16; rest > 0; rest /= 16) {
        name += syllables[static_cast<std::size_t>(rest % 16)];
    }
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string evolutionSpeciesID(int number)
{
    return "pokemon.national." + std::to_string(number);
}

std::string evolutionCardID(int set, int number)
{
    return "card.gen." + std::to_string(set) + "-" + std::to_string(number);
}

void fillEvolutionLinesCatalog(SQLiteDatabase& database,
                               const std::function<void(const std::string& cardID, int number)>& afterCard)
{
    fillSeriesAndSets(database);
    fillSpecies(database);
    const auto add = [&](int set, int number, int species, const std::string& name, int stage) {
        addCard(database, set, number, species, name, stage);
        // Called once both rows of the card are in, so it can add rows that refer to the card; an
        // empty function is skipped.
        if (afterCard) {
            afterCard(evolutionCardID(set, number), number);
        }
    };
    for (int set = 0; set < evolutionSetCount; ++set) {
        int number = 0;
        for (int line = 0; line < linesPerSet; ++line) {
            const auto first = ((set * 7 + line * 13) % lineCount) * 3 + 1;
            const auto last = std::min(first + 2, evolutionSpeciesCount);
            for (int species = first; species <= last; ++species) {
                add(set, ++number, species, evolutionSpeciesName(species), species - first);
            }
            add(set, ++number, last, evolutionSpeciesName(last) + " ex", last - first);
        }
        while (number < evolutionCardsPerSet) {
            const auto species = (set * 31 + number) % evolutionSpeciesCount + 1;
            add(set, ++number, species, evolutionSpeciesName(species) + " V", 0);
        }
    }
}

} // namespace tessavane::bench
