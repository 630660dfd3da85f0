#pragma once

#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "data/database/table_kept_value.h"
#include "data/repositories/recognition_catalog_repository.h"
#include "models/catalog/pokemon_type_classification.h"
#include "models/catalog/text_normalizer.h"
#include "models/recognition/catalog_set_code_index.h"
#include "models/recognition/catalog_set_code_source.h"
#include "models/recognition/recognition_candidate_pool.h"
#include "models/recognition/recognition_catalog_row.h"
#include "models/recognition/recognition_match_breakdown.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The recognition engine's reads of the catalog: lookup tables for text recognition, candidate rows for a scan
// and the candidate pools built from them. Writes nothing.
class RecognitionCatalogStore final : public RecognitionCatalogRepository {
public:
    explicit RecognitionCatalogStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    // ---- Lookups (recognition_catalog_store.cpp, recognition_catalog_store_lookups.cpp) ----
    std::vector<std::string> regulationMarkCodes() override;
    CatalogSetCodeIndex catalogSetCodeIndex() override;
    // Kept while no commit has changed a row of the sets table: a commit of another connection, a reopen or changes
    // this connection's journal no longer holds make it anew as well.
    std::shared_ptr<const CatalogSetCodeIndex> currentCatalogSetCodeIndex() override;
    ExtractedCardMetadata resolveEnergyFooter(ExtractedCardMetadata metadata) override;
    ExtractedCardMetadata resolveEnergyFooter(ExtractedCardMetadata metadata,
                                              const CatalogSetCodeIndex& index) override;
    // Every row of the sets table with an identifier, as the index reads it.
    std::vector<CatalogSetCodeSource> catalogSetCodeSources();
    RecognitionMatchBreakdown recognitionMatchBreakdown(const ExtractedCardMetadata& metadata) override;
    std::vector<std::string> namesNearest(std::string_view name, double minimumSimilarity, std::size_t limit) override;
    // Kept while no card changed: a card's moves are written with its row.
    std::shared_ptr<const std::vector<CatalogMoveName>> catalogMoveNames() override;
    std::vector<RecognitionCatalogRow> mergeSameNameSiblings(const ExtractedCardMetadata& metadata,
                                                             std::vector<RecognitionCatalogRow> rows,
                                                             const std::optional<std::string>& setID,
                                                             std::int64_t limit) override;

    // ---- Candidate queries (recognition_catalog_store_candidates.cpp) ----
    // The staged search: collector number, name, hit points, then raw text, the most specific first; at most
    // `limit` rows in the order found, no card twice.
    std::vector<RecognitionCatalogRow> recognitionRowsUngated(const ExtractedCardMetadata& metadata,
                                                              std::int64_t limit);
    std::vector<RecognitionCatalogRow> recognitionRows(const std::vector<CardID>& ids) override;
    std::int64_t setCollectorPrintings(std::string_view setID, std::string_view collectorNumber) override;
    std::vector<std::string> setCollectorNames(std::string_view setID, std::string_view collectorNumber) override;
    // One candidate statement: the base row query (joined with the full-text table when asked), the predicate
    // with its values bound from 1, and the limit after them.
    std::vector<RecognitionCatalogRow> queryRecognition(std::string_view whereSQL, bool joinFTS,
                                                        const std::function<void(StatementBinder&)>& bind,
                                                        std::int64_t limit);
    // How many rows `queryRecognition` of the same arguments returns, counted without reading them, the cards
    // scanned through `scanIndex` when one is named.
    std::int64_t countRecognition(std::string_view whereSQL, bool joinFTS,
                                  const std::function<void(StatementBinder&)>& bind, std::int64_t limit,
                                  std::optional<std::string_view> scanIndex = std::nullopt);
    // Energy cards whose catalog type maps onto the type.
    std::vector<RecognitionCatalogRow> queryEnergyRows(PokemonTypeClassification type, std::int64_t limit);
    // Cards of the set with the collector number, leading zeros or not.
    std::vector<RecognitionCatalogRow> querySetCollector(std::string_view setID, std::string_view collectorNumber,
                                                         std::int64_t limit);
    // The same among energy cards.
    std::vector<RecognitionCatalogRow> queryEnergySetCollector(std::string_view setID, std::string_view collectorNumber,
                                                               std::int64_t limit);
    // Energy cards of any set with the collector number, leading zeros or not, whose name holds the name.
    std::vector<RecognitionCatalogRow> queryEnergyCollectorName(std::string_view collectorNumber, std::string_view name,
                                                                std::int64_t limit);
    // Cards of any kind bearing the number with the printed total.
    std::vector<RecognitionCatalogRow> queryNumberAndTotal(std::string_view collectorNumber, std::string_view total,
                                                           std::int64_t limit);
    // Cards of any kind bearing the number and the name.
    std::vector<RecognitionCatalogRow> queryCollectorName(std::string_view collectorNumber, std::string_view name,
                                                          std::int64_t limit);

    std::vector<RecognitionCatalogRow> recognitionRowsSharingMoves(const std::vector<std::string>& moveNames,
                                                                   std::int64_t limit) override;
    std::vector<RecognitionCatalogRow> recognitionRowsNumberedWithTotal(std::string_view collectorNumber,
                                                                        std::string_view total,
                                                                        std::int64_t limit) override;
    std::vector<RecognitionCatalogRow> recognitionRowsLetteredWithDigits(std::size_t letters, std::string_view digits,
                                                                         std::int64_t limit) override;
    std::vector<RecognitionCatalogRow> recognitionRowsCarryingMoves(const std::vector<std::string>& moveNames,
                                                                    const std::optional<std::string>& name,
                                                                    std::optional<std::int64_t> hp,
                                                                    std::int64_t limit) override;
    std::vector<RecognitionCatalogRow> recognitionRowsNamedWithHP(const std::string& name, std::int64_t hp,
                                                                  std::int64_t limit) override;
    std::vector<RecognitionCatalogRow> recognitionRowsNamed(std::string_view name, std::int64_t limit) override;
    // Cards whose name holds the pattern (`RecognitionCandidateSQL::namePattern`) and whose moves share a word with
    // the moves read, those sharing most first and, of those sharing as many, those of the HP read; at most `limit`.
    std::vector<RecognitionCatalogRow> namesakesSharingMoves(const std::string& namePattern,
                                                             const std::vector<std::string>& moves,
                                                             std::optional<std::int64_t> hp, std::int64_t limit);

    // ---- Candidate pools (recognition_catalog_store_pools.cpp) ----
    RecognitionCandidatePool generalRecognitionPool(const ExtractedCardMetadata& metadata, std::int64_t limit) override;
    RecognitionCandidatePool energyRecognitionPool(const ExtractedCardMetadata& metadata, std::int64_t limit,
                                                   std::optional<PokemonTypeClassification> rankingType) override;

private:
    // With `bestFirst`, the best-ranked matches first; otherwise in the index's order.
    std::vector<RecognitionCatalogRow> fullTextRowsOrNone(const std::string& match, std::int64_t limit,
                                                          bool bestFirst = false);
    std::int64_t fullTextCountOrNone(const std::string& match, std::int64_t limit);
    struct CatalogNameKey {
        std::string name;
        TextNormalizer::TitleKey key;
    };
    // The catalog's distinct names, kept while no card changed.
    std::shared_ptr<const std::vector<CatalogNameKey>> currentNameKeys();

    SQLiteDatabase& m_db;
    // Building the set-code index reads every set, which each scan would otherwise do again, though a scan's own rows
    // are saved between scans.
    std::shared_ptr<TableKeptValue<CatalogSetCodeIndex>> m_keptSetCodeIndex =
        std::make_shared<TableKeptValue<CatalogSetCodeIndex>>("sets", "id");
    // Every distinct card name with its title key, which each name compared would otherwise make again.
    std::shared_ptr<TableKeptValue<std::vector<CatalogNameKey>>> m_keptNameKeys =
        std::make_shared<TableKeptValue<std::vector<CatalogNameKey>>>("cards", "id");
    std::shared_ptr<TableKeptValue<std::vector<CatalogMoveName>>> m_keptMoveNames =
        std::make_shared<TableKeptValue<std::vector<CatalogMoveName>>>("cards", "id");
};

} // namespace tessavane
