#include "data/database/statement_values.h"
#include "data/stores/catalog/cards_search_index_sql.h"
#include "data/support/catalog_fixture.h"
#include "services/recognition/engine/candidate_discovery_rules.h"
#include "services/recognition/engine/engine_test_support.h"
#include "services/recognition/engine/metadata_card_recognition_service.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

// One catalog card as a test adds it, with its moves and its full-text row.
struct SingledOutPrinting {
    std::string id;
    std::string name;
    std::string number;
    std::int64_t total = 100;
    std::optional<std::int64_t> hp;
    std::vector<std::string> moves;
    std::string supertype = "Pokemon";
    std::vector<std::string> abilities = {};
};

using SingledOutCatalog = std::vector<SingledOutPrinting>;

// `count` printings named `name`, numbered from `firstNumber` on, each with the moves and hit points given.
SingledOutCatalog singledOutNamesakes(const std::string& name, int count, int firstNumber, std::int64_t total,
                                      std::optional<std::int64_t> hp, const std::vector<std::string>& moves,
                                      const std::string& supertype = "Pokemon")
{
    SingledOutCatalog printings;
    for (int index = 0; index < count; ++index) {
        const auto number = std::to_string(firstNumber + index);
        printings.push_back({.id = "card.test." + name + "-" + std::to_string(index),
                             .name = name,
                             .number = number,
                             .total = total,
                             .hp = hp,
                             .moves = moves,
                             .supertype = supertype});
    }
    return printings;
}

// Cards of as many other names, all bearing the same number with the same total (as the trainer kits' cards of each
// set of 30 do).
SingledOutCatalog singledOutSharingNumber(int count, const std::string& number, std::int64_t total,
                                          const std::string& supertype = "Pokemon")
{
    SingledOutCatalog printings;
    for (int index = 0; index < count; ++index) {
        printings.push_back({.id = "card.test.kit-" + std::to_string(index) + "-" + number,
                             .name = "Kit Card " + std::to_string(index),
                             .number = number,
                             .total = total,
                             .supertype = supertype});
    }
    return printings;
}

struct SingledOutCase {
    const char* label;
    SingledOutCatalog catalog;
    ExtractedCardMetadata read;
    // The printings that must be among the candidates.
    std::vector<const char*> fetched;
    // They come ahead of every other row: the one printing the reads single out, or the two of one name its moves
    // fit alike; more fitting alike do not.
    bool singledOut = true;
    // What the footer passes read besides, where no number was taken from it.
    std::vector<std::string> footerLines = {};
};

// A Pokémon's name read, with the number and total where they were read.
ExtractedCardMetadata singledOutPokemonRead(const std::string& name, std::optional<std::string> number = std::nullopt,
                                            std::optional<std::string> total = std::nullopt)
{
    return {.probableName = name,
            .cardFamily = CardFamily::pokemon,
            .collectorNumber = std::move(number),
            .setTotal = std::move(total)};
}

std::vector<SingledOutCase> singledOutCases()
{
    std::vector<SingledOutCase> cases;
    {
        // More printings of the name than the search keeps, and more cards bearing the number with the total: the one
        // bearing all three is added last, behind every other in the catalog's order.
        auto catalog = singledOutSharingNumber(14, "4", 30);
        auto namesakes = singledOutNamesakes("Sentret", 40, 101, 150, 50, {});
        catalog.insert(catalog.end(), namesakes.begin(), namesakes.end());
        catalog.push_back({.id = "card.test.sentret-kit", .name = "Sentret", .number = "4", .total = 30, .hp = 50});
        cases.push_back({"name with the number and total",
                         catalog,
                         {.probableName = "Sentret",
                          .cardFamily = CardFamily::pokemon,
                          .collectorNumber = "004",
                          .setTotal = "030",
                          .hp = 50},
                         {"card.test.sentret-kit"}});
    }
    {
        // Forty printings of the name print the same moves; the hit points tell the one apart, and the number read
        // is no printing's.
        auto catalog = singledOutNamesakes("Dratini", 40, 1, 102, 40, {"Wrap", "Tackle"});
        catalog.push_back(
            {.id = "card.test.dratini-70", .name = "Dratini", .number = "41", .hp = 70, .moves = {"Wrap", "Tackle"}});
        ExtractedCardMetadata read{
            .probableName = "Dratini", .cardFamily = CardFamily::pokemon, .collectorNumber = "99", .hp = 70};
        read.attackNames = {"Wrap", "Tackle"};
        cases.push_back({"name with the moves and hit points", catalog, read, {"card.test.dratini-70"}});
    }
    {
        auto catalog = singledOutNamesakes("Slowbro", 12, 1, 120, 90, {"Headbutt"});
        for (const char* name : {"Galarian Slowbro", "Galarian Slowking", "Galarian Slowpoke"}) {
            catalog.push_back({.id = std::string("card.test.") + name, .name = name, .number = "7", .hp = 100});
        }
        catalog.push_back({.id = "card.test.galarian-slowbro-v", .name = "Galarian Slowbro V", .number = "99"});
        cases.push_back({"a logo glued to a name with its region",
                         catalog,
                         {.probableName = "Galarian SlowbroV", .cardFamily = CardFamily::pokemon, .hp = 210},
                         {"card.test.galarian-slowbro-v"}});
    }
    {
        // The logo misread glued to the name, and a number one of the plain namesakes bears.
        auto catalog = singledOutNamesakes("Pikachu", 30, 1, 102, 60, {"Gnaw"});
        catalog.push_back({.id = "card.test.pikachu-v", .name = "Pikachu V", .number = "SWSH061", .hp = 190});
        cases.push_back({"a logo misread glued to the name",
                         catalog,
                         {.probableName = "PikachuY", .cardFamily = CardFamily::pokemon, .collectorNumber = "5"},
                         {"card.test.pikachu-v"}});
    }
    {
        // A stray number that thirty trainers bear, and a move that one card alone carries.
        auto catalog = singledOutSharingNumber(30, "112", 130, "Trainer");
        auto tacklers = singledOutNamesakes("Rattata", 10, 1, 64, 40, {"Tackle"});
        catalog.insert(catalog.end(), tacklers.begin(), tacklers.end());
        catalog.push_back({.id = "card.test.lanturn",
                           .name = "Lanturn",
                           .number = "36",
                           .hp = 90,
                           .moves = {"Special Tackle", "Extreme Current"}});
        ExtractedCardMetadata read{.collectorNumber = "112"};
        read.attackNames = {"Special Tackle"};
        cases.push_back({"no name, a move one card carries, a stray number", catalog, read, {"card.test.lanturn"}});
    }
    {
        auto catalog = singledOutNamesakes("Venusaur", 14, 1, 102, 100, {"Solarbeam"});
        catalog.push_back(
            {.id = "card.test.venusaur-bloom", .name = "Venusaur", .number = "20", .moves = {"Giant Bloom"}});
        auto leaves = singledOutNamesakes("Bulbasaur", 5, 30, 102, 50, {"Razor Leaf"});
        catalog.insert(catalog.end(), leaves.begin(), leaves.end());
        for (const char* id : {"card.test.venusaur-ex-4", "card.test.venusaur-ex-251", "card.test.venusaur-ex-230"}) {
            catalog.push_back(
                {.id = id, .name = "Venusaur ex", .number = "4", .hp = 190, .moves = {"Razor Leaf", "Giant Bloom"}});
        }
        catalog.push_back(
            {.id = "card.test.venusaur-ex-toxwhip", .name = "Venusaur ex", .number = "3", .moves = {"Toxwhip"}});
        ExtractedCardMetadata read{.probableName = "Venusaurex", .cardFamily = CardFamily::pokemon};
        read.attackNames = {"Razor Leaf", "Giant Bloom"};
        cases.push_back({"a logo glued to the name, with moves only its printings carry",
                         catalog,
                         read,
                         {"card.test.venusaur-ex-4", "card.test.venusaur-ex-251", "card.test.venusaur-ex-230"},
                         false});
    }
    {
        // A name, moves and hit points two printings share, among namesakes of other hit points: both come ahead.
        auto catalog = singledOutNamesakes("Ivysaur", 10, 1, 102, 90, {"Iron Tail"});
        for (const char* id : {"card.test.ivysaur-120-a", "card.test.ivysaur-120-b"}) {
            catalog.push_back({.id = id, .name = "Ivysaur", .number = "SWSH39", .hp = 120, .moves = {"Iron Tail"}});
        }
        ExtractedCardMetadata read{.probableName = "ivysaur", .cardFamily = CardFamily::pokemon, .hp = 120};
        read.attackNames = {"Iron Tail", "cotonas CMD"};
        cases.push_back({"moves and a name two printings fit alike",
                         catalog,
                         read,
                         {"card.test.ivysaur-120-a", "card.test.ivysaur-120-b"}});
    }
    {
        // A move misread by a letter, which no card carries word for word, with the name and hit points two
        // printings among many of the name print.
        auto catalog = singledOutNamesakes("Miraidon ex", 40, 1, 198, 230, {"Tackle"});
        for (const char* id : {"card.test.miraidon-psybeam-a", "card.test.miraidon-psybeam-b"}) {
            catalog.push_back({.id = id, .name = "Miraidon ex", .number = "TG04", .hp = 230, .moves = {"Psybeam"}});
        }
        catalog.push_back({.id = "card.test.miraidon-psybeam-220",
                           .name = "Miraidon ex",
                           .number = "3",
                           .hp = 220,
                           .moves = {"Psybeam"}});
        ExtractedCardMetadata read{.probableName = "Miraidon ex", .cardFamily = CardFamily::pokemon, .hp = 230};
        read.attackNames = {"Peybeam", "1 Paybeam", "me eee mend"};
        cases.push_back({"a move misread by a letter, with the name and hit points two printings fit",
                         catalog,
                         read,
                         {"card.test.miraidon-psybeam-a", "card.test.miraidon-psybeam-b"}});
    }
    {
        // The number read a digit off beside its total, among more printings of the name than the search keeps.
        auto catalog = singledOutNamesakes("Arcanine", 60, 1, 102, 110, {});
        catalog.push_back({.id = "card.test.arcanine-113", .name = "Arcanine", .number = "113", .total = 150});
        cases.push_back({"a number read a digit off with its total",
                         catalog,
                         singledOutPokemonRead("Arcanine", "213", "150"),
                         {"card.test.arcanine-113"}});
    }
    {
        // No number read, and the footer's line holds the digits of one printing's number and total.
        auto catalog = singledOutNamesakes("Staryu", 60, 1, 102, 60, {});
        catalog.push_back({.id = "card.test.staryu-kit", .name = "Staryu", .number = "21", .total = 30});
        cases.push_back({"no number read, the footer's line holding one printing's digits",
                         catalog,
                         singledOutPokemonRead("Staryu"),
                         {"card.test.staryu-kit"},
                         true,
                         {"Z I /3O"}});
    }
    {
        // The number and total read as one number, the slash between them lost; another printing bears the number.
        auto catalog = singledOutNamesakes("Kadabra", 60, 1, 102, 80, {});
        catalog.push_back({.id = "card.test.kadabra-27", .name = "Kadabra", .number = "27", .total = 92});
        cases.push_back({"the slash lost between the number and its total",
                         catalog,
                         singledOutPokemonRead("Kadabra", "2792"),
                         {"card.test.kadabra-27"}});
    }
    {
        // A logo misread glued to the name, and the hit points one printing of the name prints.
        auto catalog = singledOutNamesakes("Sprigatito", 40, 1, 198, 60, {"Scratch"});
        catalog.push_back(
            {.id = "card.test.sprigatito-vstar", .name = "Sprigatito VSTAR", .number = "SWSH159", .hp = 250});
        cases.push_back({"a logo misread glued to the name, with the hit points",
                         catalog,
                         {.probableName = "SprigatitoYSTAJR", .cardFamily = CardFamily::pokemon, .hp = 250},
                         {"card.test.sprigatito-vstar"}});
    }
    {
        // A logo misread after the name as marks, and a move that printings of the name and of others with those hit
        // points carry too.
        auto catalog = singledOutNamesakes("Charmeleon", 40, 1, 102, 90, {"Growl"});
        catalog.push_back({.id = "card.test.charmeleon-vmax",
                           .name = "Charmeleon VMAX",
                           .number = "SWSH129",
                           .hp = 290,
                           .moves = {"Growl", "Double Kick"}});
        catalog.push_back(
            {.id = "card.test.venusaur-ex", .name = "Venusaur ex", .number = "17", .hp = 290, .moves = {"Growl"}});
        ExtractedCardMetadata read{
            .probableName = "Charmeleon YIZ\u00a35E", .cardFamily = CardFamily::pokemon, .hp = 290};
        read.attackNames = {"Growl"};
        cases.push_back({"a logo misread as marks after the name, a move and the hit points",
                         catalog,
                         read,
                         {"card.test.charmeleon-vmax"}});
    }
    {
        // The ability one printing of the name carries, read with its badge misread beside the attack all of them
        // carry.
        auto catalog = singledOutNamesakes("Quaxly", 40, 1, 198, 70, {"Headbutt"});
        catalog.push_back({.id = "card.test.quaxly-calm",
                           .name = "Quaxly",
                           .number = "SWSH027",
                           .hp = 70,
                           .moves = {"Headbutt"},
                           .abilities = {"Calm Mind"}});
        auto read = singledOutPokemonRead("Quaxly");
        read.attackNames = {"Headbutt", "Abitity Calm Mind"};
        cases.push_back({"an ability read with its badge misread", catalog, read, {"card.test.quaxly-calm"}});
    }
    {
        // Two printings of a common name carry the ability and attack read, another the attack with another ability:
        // the two come together, for what else is read or their pictures to tell apart.
        auto catalog = singledOutNamesakes("Charizard ex", 40, 1, 198, 330, {"Tackle"});
        for (const char* number : {"58", "62"}) {
            catalog.push_back({.id = std::string("card.test.charizard-veil-") + number,
                               .name = "Charizard ex",
                               .number = number,
                               .hp = 340,
                               .moves = {"Tackle"},
                               .abilities = {"Gleaming Veil"}});
        }
        catalog.push_back({.id = "card.test.charizard-charge",
                           .name = "Charizard ex",
                           .number = "37",
                           .hp = 330,
                           .moves = {"Tackle"},
                           .abilities = {"Quick Charge"}});
        auto read = singledOutPokemonRead("Charizard ex");
        read.attackNames = {"Abitity Gleaming Veil", "Tackle"};
        cases.push_back({"an ability and an attack two printings of a common name carry",
                         catalog,
                         read,
                         {"card.test.charizard-veil-58", "card.test.charizard-veil-62"}});
    }
    {
        // The one card carrying the move read, its damage figure read before its name.
        auto catalog = singledOutNamesakes("Blastoise", 40, 1, 198, 190, {"Tackle"});
        catalog.push_back({.id = "card.test.blastoise-vine",
                           .name = "Blastoise",
                           .number = "SWSH438",
                           .hp = 190,
                           .moves = {"Vine Whip"}});
        auto read = singledOutPokemonRead("Blastoise");
        read.hp = 190;
        read.attackNames = {"60 Vine Whip"};
        cases.push_back({"a move read after its damage figure", catalog, read, {"card.test.blastoise-vine"}});
    }
    {
        // A logo misread into marks glued to the name, which no card bears: the printing of the names nearest it
        // carrying the move read with the hit points read.
        auto catalog = singledOutNamesakes("Quaxly EX", 30, 1, 125, 170, {"Headbutt"});
        auto plain = singledOutNamesakes("Quaxly", 30, 31, 125, 70, {"Headbutt"});
        catalog.insert(catalog.end(), plain.begin(), plain.end());
        catalog.push_back({.id = "card.test.quaxly-ex-180",
                           .name = "Quaxly EX",
                           .number = "63",
                           .total = 125,
                           .hp = 180,
                           .moves = {"Headbutt", "Hydro Pump"}});
        auto read = singledOutPokemonRead("Quaxly2x");
        read.hp = 180;
        read.attackNames = {"Headbutt"};
        cases.push_back({"a name misread past every card's, a move and the hit points",
                         catalog,
                         read,
                         {"card.test.quaxly-ex-180"}});
    }
    {
        // A name read like no card's, and a move misread by a letter that many cards carry: the two cards of other
        // names carrying it with the hit points read.
        auto catalog = singledOutNamesakes("Steelix", 30, 1, 125, 120, {"Iron Tail"});
        catalog.push_back({.id = "card.test.miraidon-iron",
                           .name = "Miraidon ex",
                           .number = "20",
                           .hp = 230,
                           .moves = {"Iron Tail"}});
        catalog.push_back({.id = "card.test.snorlax-iron",
                           .name = "Snorlax",
                           .number = "SWSH147",
                           .hp = 230,
                           .moves = {"Iron Tail"}});
        ExtractedCardMetadata read{.probableName = "Taste:", .cardFamily = CardFamily::pokemon, .hp = 230};
        read.attackNames = {"LO Tron Tail", "coovhices EP ez"};
        cases.push_back({"a name no card bears, a move misread and the hit points",
                         catalog,
                         read,
                         {"card.test.miraidon-iron", "card.test.snorlax-iron"}});
    }
    {
        // A suffix logo read glued to the name with a mark after it and a move misread past the catalog's: the one
        // printing of the names nearest it with that logo carrying the other move read.
        auto catalog = singledOutNamesakes("Bulbasaur V", 5, 1, 202, 210, {"Solar Beam"});
        auto plain = singledOutNamesakes("Bulbasaur", 60, 11, 202, 70, {"Quick Attack"});
        catalog.insert(catalog.end(), plain.begin(), plain.end());
        catalog.push_back({.id = "card.test.bulbasaur-v-promo",
                           .name = "Bulbasaur V",
                           .number = "SWSH009",
                           .hp = 210,
                           .moves = {"Double Kick", "Quick Attack"}});
        auto read = singledOutPokemonRead("BulbasauraV)");
        read.attackNames = {"Double Kicks", "Quick Attack"};
        cases.push_back({"a logo glued to the name with a mark after it, a move misread",
                         catalog,
                         read,
                         {"card.test.bulbasaur-v-promo"}});
    }
    {
        // A name read in pieces, a letter misread among them: every blank between the pieces counts as a letter off,
        // so only the name joined up is near the card's.
        auto catalog = singledOutNamesakes("Lucario", 40, 1, 202, 110, {"Gnaw"});
        catalog.push_back({.id = "card.test.lucario-ex-230",
                           .name = "Lucario EX",
                           .number = "19",
                           .total = 82,
                           .hp = 230,
                           .moves = {"Gnaw"}});
        auto read = singledOutPokemonRead("L uct ario ex");
        read.hp = 230;
        read.attackNames = {"Gnaw"};
        cases.push_back(
            {"a name read in pieces, a move and the hit points", catalog, read, {"card.test.lucario-ex-230"}});
        // Read alone, the name still stands for the card's, whose printings are then fetched as the name's.
        cases.push_back({"a name read in pieces alone",
                         catalog,
                         singledOutPokemonRead("L uct ario ex"),
                         {"card.test.lucario-ex-230"},
                         false});
    }
    {
        // Two printings of the name a digit off the number read, in sets of the total read: neither is singled out.
        auto catalog = singledOutNamesakes("Growlithe", 60, 1, 102, 60, {});
        for (const char* number : {"113", "203"}) {
            catalog.push_back({.id = std::string("card.test.growlithe-") + number,
                               .name = "Growlithe",
                               .number = number,
                               .total = 150});
        }
        cases.push_back({"a number read a digit off two printings",
                         catalog,
                         singledOutPokemonRead("Growlithe", "213", "150"),
                         {},
                         false});
    }
    return cases;
}

void singledOutAdd(SQLiteDatabase& database, const SingledOutCatalog& catalog)
{
    for (const auto& printing : catalog) {
        database.run("INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, "
                     "set_total, hp, supertype, created_at, updated_at) VALUES (?, 'tcgdex', ?, ?, ?, ?, ?, ?, ?, "
                     "'2024-01-01T00:00:00Z', '2024-01-01T00:00:00Z');",
                     bindValues(printing.id, printing.id, std::string(testing::CatalogFixtureKeys::baseSet),
                                printing.name, printing.number, printing.total, printing.hp, printing.supertype));
        for (std::size_t index = 0; index < printing.moves.size(); ++index) {
            database.run("INSERT INTO card_attacks (id, card_id, name, display_order) VALUES (?, ?, ?, ?);",
                         bindValues(printing.id + ".attack." + std::to_string(index), printing.id,
                                    printing.moves[index], static_cast<std::int64_t>(index)));
        }
        for (std::size_t index = 0; index < printing.abilities.size(); ++index) {
            database.run("INSERT INTO card_abilities (id, card_id, name, display_order) VALUES (?, ?, ?, ?);",
                         bindValues(printing.id + ".ability." + std::to_string(index), printing.id,
                                    printing.abilities[index], static_cast<std::int64_t>(index)));
        }
        database.run(CardsSearchIndexSQL::insertCard(), bindValues(printing.id));
    }
}

// Discovery, then ranking.
EnrichmentState singledOutRanking(SQLiteDatabase& database, const ExtractedCardMetadata& metadata,
                                  const std::vector<std::string>& footerLines)
{
    MetadataCardRecognitionService service(database,
                                           {.ocr = std::make_shared<testing::EngineScriptedOCR>(OCRCardResult{}),
                                            .catalog = std::make_shared<testing::EngineCountingCatalog>(database),
                                            .typeSymbols = testing::engineTypeSymbols()});
    EnrichmentState state;
    state.workingMetadata = metadata;
    OCRCardResult ocr{.combinedText = "card text", .averageConfidence = 0.9};
    ocr.setAsideFooterLines = footerLines;
    service.discoverCandidates(state, ocr);
    service.rankAndResolveType(state, RecognizedCardImage{}, ocr);
    return state;
}

TEST(MetadataCardRecognitionSingledOutTest, APrintingTheReadsSingleOutIsAmongTheCandidatesAndStaysAheadOfTheRest)
{
    for (const auto& testCase : singledOutCases()) {
        SCOPED_TRACE(testCase.label);
        testing::CatalogFixture fixture;
        singledOutAdd(fixture.database(), testCase.catalog);
        const auto state = singledOutRanking(fixture.database(), testCase.read, testCase.footerLines);

        for (const char* id : testCase.fetched) {
            const auto found = std::ranges::find(state.candidateRows, CardID(id), &RecognitionCatalogRow::id);
            if (found == state.candidateRows.end()) {
                ADD_FAILURE() << id << " not fetched";
                continue;
            }
            if (testCase.singledOut) {
                EXPECT_LT(static_cast<std::size_t>(found - state.candidateRows.begin()), state.rowsAhead) << id;
            }
            EXPECT_TRUE(std::ranges::any_of(state.rankedCandidates, [&](const auto& candidate) {
                return candidate.cardID == CardID(id);
            })) << id;
        }
        EXPECT_EQ(state.rowsAhead, testCase.singledOut ? testCase.fetched.size() : 0U);
        EXPECT_LE(static_cast<std::int64_t>(state.candidateRows.size()),
                  state.candidateLimit + static_cast<std::int64_t>(CandidateDiscoveryRules::mostSingledOut));
    }
}

struct NumberReadAgainCase {
    const char* label;
    SingledOutCatalog catalog;
    ExtractedCardMetadata read;
    // The printing ranked first with the number it prints in place of the one read; none when the number is kept.
    std::optional<std::string> first;
    std::optional<std::string> number;
};

std::vector<NumberReadAgainCase> numberReadAgainCases()
{
    // Promos of other numbers carrying the same move, the two cards numbered 23 of 92, and more cards carrying
    // either's move with the other's hit points than the moves or hit points could single out.
    auto catalog = singledOutNamesakes("Rattata", 30, 1, 64, 110, {"Growl", "Ember"});
    catalog.insert(
        catalog.end(),
        {
            {.id = "card.test.metang-promo", .name = "Metang", .number = "SWSH516", .hp = 90, .moves = {"Ember"}},
            {.id = "card.test.zubat-promo", .name = "Zubat", .number = "SWSH515", .hp = 50, .moves = {"Ember"}},
            {.id = "card.test.ivysaur-23",
             .name = "Ivysaur",
             .number = "23",
             .total = 92,
             .hp = 120,
             .moves = {"Growl"}},
            {.id = "card.test.pidgeot-23",
             .name = "Pidgeot",
             .number = "23",
             .total = 92,
             .hp = 110,
             .moves = {"Gust"}},
        });
    const auto read = [](std::string number, std::vector<std::string> moves, std::optional<std::int64_t> hp) {
        ExtractedCardMetadata metadata{
            .cardFamily = CardFamily::pokemon, .collectorNumber = std::move(number), .hp = hp};
        metadata.attackNames = std::move(moves);
        return metadata;
    };
    auto twoLetterOff = catalog;
    twoLetterOff.push_back(
        {.id = "card.test.magby-promo", .name = "Magby", .number = "SVSM516", .hp = 30, .moves = {"Ember"}});
    return {
        {"a lettered number a letter off, a move beside it", catalog, read("SWSM516", {"Ember"}, std::nullopt),
         "card.test.metang-promo", "SWSH516"},
        {"the slash lost, a move beside it", catalog, read("2392", {"Growl", "Lorem"}, std::nullopt),
         "card.test.ivysaur-23", "23"},
        {"the slash lost, the hit points beside it", catalog, read("2392", {}, 110), "card.test.pidgeot-23", "23"},
        // Nothing else read holds either printing of 23/92, or two printings are a letter off alike.
        {"the slash lost, nothing beside it", catalog, read("2392", {}, std::nullopt), std::nullopt, std::nullopt},
        {"two lettered numbers a letter off", twoLetterOff, read("SWSM516", {"Ember"}, std::nullopt), std::nullopt,
         std::nullopt},
    };
}

TEST(MetadataCardRecognitionSingledOutTest, ANumberNoPrintingBearsIsReadAsThePrintingTheOtherReadsHold)
{
    for (const auto& testCase : numberReadAgainCases()) {
        SCOPED_TRACE(testCase.label);
        testing::CatalogFixture fixture;
        singledOutAdd(fixture.database(), testCase.catalog);
        const auto state = singledOutRanking(fixture.database(), testCase.read, {});

        EXPECT_EQ(state.collectorNumberMended, testCase.first.has_value());
        EXPECT_EQ(state.workingMetadata.collectorNumber, testCase.number.value_or(*testCase.read.collectorNumber));
        if (testCase.first) {
            EXPECT_TRUE(!state.rankedCandidates.empty() &&
                        state.rankedCandidates.front().cardID == CardID(*testCase.first));
        }
    }
}

TEST(MetadataCardRecognitionSingledOutTest, ALetteredNumberAFooterLineHoldsWholeIsTakenWhereNoNumberWasRead)
{
    testing::CatalogFixture fixture;
    singledOutAdd(
        fixture.database(),
        {{.id = "card.test.metang-promo", .name = "Metang", .number = "SWSH516", .hp = 90, .moves = {"Ember"}},
         {.id = "card.test.zubat-promo", .name = "Zubat", .number = "SWSH515", .hp = 50, .moves = {"Ember"}}});
    struct Case {
        const char* label;
        std::vector<std::string> lines;
        std::vector<std::string> moves;
        bool taken;
    };
    const std::vector<Case> cases{
        {"beside marks, a move it carries read", {"*. SWSH516>", "~~"}, {"Ember"}, true},
        {"nothing else read holds it", {"SWSH516"}, {}, false},
        {"a look-alike among its digits", {"SWSH5l6"}, {"Ember"}, false},
        {"two printings' numbers", {"SWSH516 SWSH515"}, {"Ember"}, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        ExtractedCardMetadata read{.cardFamily = CardFamily::pokemon};
        read.attackNames = testCase.moves;
        const auto state = singledOutRanking(fixture.database(), read, testCase.lines);

        EXPECT_EQ(state.collectorNumberMended, testCase.taken);
        EXPECT_EQ(state.workingMetadata.collectorNumber,
                  testCase.taken ? std::optional<std::string>("SWSH516") : std::nullopt);
        if (testCase.taken) {
            ASSERT_FALSE(state.rankedCandidates.empty());
            EXPECT_EQ(state.rankedCandidates.front().cardID, CardID("card.test.metang-promo"));
        }
    }
}

} // namespace
} // namespace tessavane
