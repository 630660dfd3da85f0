/*
 * Measures how fast TCGdex answers become catalog records, and how fast their localized words are
 * canonicalized. The documents are generated as JSON text before timing starts, so the loops cover
 * decoding and mapping but not the building of the input. One benchmark takes a single set
 * document with its brief cards, another takes 1,000 full card documents with prices. The last two
 * run the same canonicalizing operations over mixed and over plain ASCII words, so their
 * difference shows what accented and non-Latin text costs.
 */
#include "data/providers/tcgdex/mapping/tcgdex_canonical_index.h"
#include "data/providers/tcgdex/mapping/tcgdex_mapper.h"
#include "data/providers/tcgdex/records/tcgdex_json_reader.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using namespace tessavane;

// Sets the length of the set's card list, the total the document states and the items counted per
// iteration, so the three stay equal.
constexpr int setCardCount = 300;
constexpr int cardDocumentCount = 1000;
// Not a multiple of the 11 word pairs, so the last round through them is cut short.
constexpr int classifiedFieldCount = 10000;

// Images, logos and symbols are this base plus a path without a file extension.
const std::string assets = "https://assets.example.test/fr/swsh/swsh3";

// The words the API sends, in the six languages of the alias tables, with their accents and spacing.
const std::vector<std::string> frenchTypes{"Incolore", "Obscurité",  "Dragon", "Fée", "Combat", "Feu",
                                           "Plante",   "Électrique", "Métal",  "Psy", "Eau"};
// Picked by index modulo the list's size, so words can be added without touching cardDocument().
const std::vector<std::string> stages{"De base", "Niveau 1", "Niveau 2", "Stage 1", "Fase 2", "VMAX", "Restauré"};

// Builds one full card answer whose values depend only on the index, so each run measures the same
// bytes. Index 0 gives localId "001" and hp 60, index 19 gives "020" and hp 250, and index 20
// starts again at 60. The width of three is a minimum: index 999 gives "1000".
nlohmann::json cardDocument(int index)
{
    const auto localId = fmt::format("{:03}", index + 1);
    // nlohmann::json turns a brace list into an object only if each element is a two-element list
    // starting with a string, and otherwise into an array. So the one-word list under "types"
    // becomes an array, and the extra braces around a weakness make an array holding one object.
    // Dropping a pair of braces changes the document's shape without a compile error. The two
    // damages differ on purpose in type, a number and a string.
    nlohmann::json card{
        {"id", "swsh3-" + localId},
        {"localId", localId},
        {"name", fmt::format("Carte numéro {}", index)},
        {"image", assets + "/" + localId},
        {"category", index % 5 == 0 ? "Dresseur" : "Pokémon"},
        {"illustrator", "Illustratrice " + std::to_string(index % 40)},
        {"rarity", index % 7 == 0 ? "Rare" : "Commune"},
        {"hp", 60 + (index % 20) * 10},
        {"types", {frenchTypes[index % frenchTypes.size()]}},
        {"evolveFrom", "Pokémon précédent"},
        {"description", "Un texte d'ambiance assez long pour ressembler à ceux que l'API envoie vraiment."},
        {"stage", stages[index % stages.size()]},
        {"retreat", index % 4},
        {"regulationMark", "D"},
        {"dexId", {index + 1}},
        {"attacks",
         {{{"name", "Charge"}, {"effect", "Lancez une pièce."}, {"damage", 30}, {"cost", {"Incolore", "Incolore"}}},
          {{"name", "Ultra-Poing"}, {"damage", "120+"}, {"cost", {frenchTypes[(index + 3) % frenchTypes.size()]}}}}},
        {"weaknesses", {{{"type", "Combat"}, {"value", "×2"}}}},
        {"resistances", {{{"type", "Métal"}, {"value", "-30"}}}},
        {"variants",
         {{"normal", true}, {"reverse", true}, {"holo", false}, {"firstEdition", false}, {"wPromo", false}}},
        {"set",
         {{"id", "swsh3"},
          {"name", "Ténèbres Embrasées"},
          {"logo", assets + "/logo"},
          {"symbol", assets + "/symbol"},
          {"cardCount", {{"official", 189}, {"total", 201}}}}},
        {"updated", "2024-01-02T03:04:05Z"},
        {"legal", {{"standard", false}, {"expanded", true}}},
        {"pricing",
         {{"tcgplayer",
           {{"updated", "2024-05-01T00:00:00.000Z"},
            {"unit", "USD"},
            {"normal", {{"lowPrice", 0.1}, {"marketPrice", 0.25}}},
            {"reverse-holofoil", {{"marketPrice", 1.5}}}}},
          {"cardmarket",
           {{"updated", "2024-05-01"}, {"unit", "EUR"}, {"avg", 0.2}, {"trend", 0.3}, {"avg-holo", 1.1}}}}},
    };
    // The same test as for the category above, so just the "Dresseur" cards carry a trainer type.
    // They keep hp, stage and attacks like the others.
    if (index % 5 == 0) {
        card["trainerType"] = "Objet";
    }
    return card;
}

// Builds the set answer with its brief cards as compact JSON text.
std::string setDocument()
{
    // Starts as an explicit array, since a default json value is null and would be written as null
    // if no card were added.
    nlohmann::json cards = nlohmann::json::array();
    for (int index = 0; index < setCardCount; ++index) {
        const auto localId = fmt::format("{:03}", index + 1);
        // localId alternates between number and string, so decoding meets both forms: index 0
        // gives 1, index 1 gives "002".
        cards.push_back({{"id", "swsh3-" + localId},
                         {"localId", index % 2 == 0 ? nlohmann::json(index + 1) : nlohmann::json(localId)},
                         {"name", fmt::format("Carte numéro {}", index)},
                         {"image", assets + "/" + localId}});
    }
    const nlohmann::json set{
        {"id", "swsh3"},
        {"name", "Ténèbres Embrasées"},
        {"logo", assets + "/logo"},
        {"symbol", assets + "/symbol"},
        {"releaseDate", "2020-08-14"},
        {"cardCount", {{"official", 189}, {"total", setCardCount}, {"reverse", 150}, {"holo", 40}, {"normal", 180}}},
        {"legal", {{"standard", false}, {"expanded", true}}},
        {"serie", {{"id", "swsh"}, {"name", "Épée et Bouclier"}}},
        {"abbreviation", {{"official", "DAA"}, {"fr", "TEB"}}},
        {"tcgOnline", "DAA"},
        {"cards", cards},
    };
    return set.dump();
}

// The set is mapped before its cards because each brief card takes the set's provider id and
// release date. The card list is dereferenced without a test, which relies on setDocument()
// writing one.
void BM_DecodeAndMapSetDocument(benchmark::State& state)
{
    const auto bytes = setDocument();
    for (auto _ : state) {
        const auto record = TCGdexJSON::decode<TCGdexSetDTO>(bytes);
        const auto set = TCGdexMapper::set(record, bytes, CatalogLanguage::french);
        std::vector<CatalogIngestCard> cards;
        cards.reserve(record.cards->size());
        for (const auto& brief : *record.cards) {
            cards.push_back(TCGdexMapper::briefCard(brief, set.providerID, set.releaseDate, CatalogLanguage::french));
        }
        // Exposing the pointer and then clobbering memory makes the compiler treat the stored
        // cards as observed, so it can't drop the work that filled them.
        benchmark::DoNotOptimize(cards.data());
        benchmark::ClobberMemory();
    }
    // Items are cards, not documents, so the rate can be set beside that of the full card
    // documents.
    state.SetItemsProcessed(state.iterations() * setCardCount);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeAndMapSetDocument)->Unit(benchmark::kMillisecond);

// Each card answer decoded as a card and as its pricing, both mapped, the raw JSON kept in both records.
void BM_DecodeAndMapCardDocuments(benchmark::State& state)
{
    // All documents are written out up front, and totalBytes is the size of one pass over them.
    std::vector<std::string> documents;
    std::int64_t totalBytes = 0;
    for (int index = 0; index < cardDocumentCount; ++index) {
        documents.push_back(cardDocument(index).dump());
        totalBytes += static_cast<std::int64_t>(documents.back().size());
    }
    for (auto _ : state) {
        std::vector<CatalogIngestCard> cards;
        std::vector<CatalogRemotePricingSnapshot> prices;
        cards.reserve(documents.size());
        prices.reserve(documents.size());
        for (const auto& bytes : documents) {
            // Both records are decoded from the one reader inside the callback, and only the
            // finished pair leaves it.
            auto [card, envelope] = TCGdexJSON::decodeWith(bytes, [](const TCGdexJSONReader& reader) {
                return std::pair{TCGdexCardDTO::decode(reader), TCGdexPricingEnvelopeDTO::decode(reader)};
            });
            cards.push_back(TCGdexMapper::card(card, bytes, CatalogLanguage::french));
            // An answer without pricing would be mapped from an empty record, so prices gets one
            // entry per document, in step with cards.
            prices.push_back(TCGdexMapper::pricing(envelope.pricing.value_or(TCGdexPricingDTO{}), bytes));
        }
        benchmark::DoNotOptimize(cards.data());
        benchmark::DoNotOptimize(prices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * cardDocumentCount);
    state.SetBytesProcessed(state.iterations() * totalBytes);
}
BENCHMARK(BM_DecodeAndMapCardDocuments)->Unit(benchmark::kMillisecond);

// A field and the operation that canonicalizes it, as the mapper meets them.
struct ClassifiedField {
    // A plain function pointer, so fields of different kinds can share one vector and be run by
    // the same loop.
    std::optional<std::string> (*canonicalize)(const std::optional<std::string>&);
    std::optional<std::string> text;
};

// Builds the field list from pairs that share an operation, the first word mostly accented and the
// second plain ASCII. With asciiOnly the same operations come in the same order and only the texts
// differ.
std::vector<ClassifiedField> classifiedFields(bool asciiOnly)
{
    const std::vector<std::pair<ClassifiedField, ClassifiedField>> words{
        {{TCGdexCanonicalIndex::tcgType, " Électrique "}, {TCGdexCanonicalIndex::tcgType, "Lightning"}},
        {{TCGdexCanonicalIndex::tcgType, "Obscurité"}, {TCGdexCanonicalIndex::tcgType, "Darkness"}},
        {{TCGdexCanonicalIndex::tcgType, "ほのお"}, {TCGdexCanonicalIndex::tcgType, "Steel"}},
        {{TCGdexCanonicalIndex::stage, "Estágio 1"}, {TCGdexCanonicalIndex::stage, "Stage 1"}},
        {{TCGdexCanonicalIndex::stage, "Restauré"}, {TCGdexCanonicalIndex::stage, "Level-Up"}},
        {{TCGdexCanonicalIndex::category, "Pokémon"}, {TCGdexCanonicalIndex::category, "Trainer"}},
        {{TCGdexCanonicalIndex::trainerType, "Pokémon-Ausrüstung"}, {TCGdexCanonicalIndex::trainerType, "Item"}},
        {{TCGdexCanonicalIndex::trainerType, "Unterstützerkarte"}, {TCGdexCanonicalIndex::trainerType, "Supporter"}},
        {{TCGdexCanonicalIndex::energyType, "Básico"}, {TCGdexCanonicalIndex::energyType, "Basic"}},
        {{TCGdexCanonicalIndex::suffix, "Légende"}, {TCGdexCanonicalIndex::suffix, "Tag Team GX"}},
        {{TCGdexCanonicalIndex::regulationMark, " none "}, {TCGdexCanonicalIndex::regulationMark, "G"}},
    };
    std::vector<ClassifiedField> fields;
    fields.reserve(classifiedFieldCount);
    for (int index = 0; index < classifiedFieldCount; ++index) {
        // The number of pairs is odd, so a pair changes sides on each round: index 0 takes
        // "Lightning" and index 11 takes " Électrique ". With an even number each pair would show
        // only one of its words.
        const auto& [accented, plain] = words[static_cast<std::size_t>(index) % words.size()];
        // Half the fields carry letters beyond ASCII unless asked otherwise, as French and German answers do.
        fields.push_back(asciiOnly || index % 2 == 0 ? plain : accented);
    }
    return fields;
}

// Fields are prepared outside the timed loop. Counting the results that hold a value gives the
// loop an outcome that depends on each call, and DoNotOptimize keeps it alive.
void canonicalFolding(benchmark::State& state, bool asciiOnly)
{
    const auto fields = classifiedFields(asciiOnly);
    for (auto _ : state) {
        std::size_t present = 0;
        for (const auto& field : fields) {
            present += field.canonicalize(field.text).has_value() ? 1 : 0;
        }
        benchmark::DoNotOptimize(present);
    }
    state.SetItemsProcessed(state.iterations() * classifiedFieldCount);
}

// Odd indexes take the first word of their pair, so accented and plain texts alternate, apart from
// " none ", which is ASCII as well.
void BM_CanonicalFoldingMixed(benchmark::State& state)
{
    canonicalFolding(state, false);
}
BENCHMARK(BM_CanonicalFoldingMixed)->Unit(benchmark::kMillisecond);

// The baseline for the mixed run, with the second word of every pair throughout.
void BM_CanonicalFoldingASCII(benchmark::State& state)
{
    canonicalFolding(state, true);
}
BENCHMARK(BM_CanonicalFoldingASCII)->Unit(benchmark::kMillisecond);

} // namespace
