/*
 * Assembles the bounded pool of candidates for a scan, one way for cards in general and another
 * for energies, along with the row counts before and after each filter. A strong footer identity
 * that finds rows decides either pool alone. Otherwise the general pool narrows the ungated rows
 * by set and number, while the energy pool gathers rows in stages and then moves the best
 * supported ones forward. Filters that would leave nothing are not applied, and the order of rows
 * matters because the limit cuts from the end. Both hold the connection throughout.
 */
#include "data/stores/recognition/recognition_candidate_sql.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "data/stores/recognition/recognition_row_accumulator.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/energy_type_resolver.h"
#include "models/catalog/text_normalizer.h"

namespace tessavane {
namespace {

// How sure a footer reading must be before each use of it.
constexpr double poolFooterUsableConfidence = 0.45;
// Filtering by set takes more than fetching by it: a footer read at 0.5 can bring in rows of its
// set, but does not remove other sets from the pool. The mapping from footer to set must also
// reach its own threshold.
constexpr double poolFooterSetFilterConfidence = 0.55;
constexpr double poolFooterMappingConfidence = 0.7;

// The count is made signed before the comparison, as comparing a signed limit with an unsigned
// size would turn a negative limit into a huge one.
std::int64_t poolCapped(std::size_t count, std::int64_t limit)
{
    return std::min(static_cast<std::int64_t>(count), limit);
}

std::vector<RecognitionCatalogRow> poolFirst(std::vector<RecognitionCatalogRow> rows, std::int64_t limit)
{
    // 30 rows with a limit of 24 become the first 24, and a shorter list is left alone. A negative
    // limit is raised to zero before the cast to an unsigned size.
    if (poolCapped(rows.size(), limit) < static_cast<std::int64_t>(rows.size())) {
        rows.resize(static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
    }
    return rows;
}

std::vector<RecognitionCatalogRow> poolRowsOfSet(const std::vector<RecognitionCatalogRow>& rows,
                                                 const std::string& setID)
{
    std::vector<RecognitionCatalogRow> kept;
    for (const auto& row : rows) {
        // A row without a set can't be shown to belong to this one and is dropped.
        if (row.setID && row.setID->rawValue() == setID) {
            kept.push_back(row);
        }
    }
    return kept;
}

std::vector<RecognitionCatalogRow> poolRowsNumbered(const std::vector<RecognitionCatalogRow>& rows,
                                                    const std::string& number)
{
    std::vector<RecognitionCatalogRow> kept;
    for (const auto& row : rows) {
        // numbersMatch decides instead of plain equality, so the number read need not be
        // normalized by the caller. Rows without a number are dropped.
        if (row.collectorNumber && CollectorNumberParser::numbersMatch(number, *row.collectorNumber)) {
            kept.push_back(row);
        }
    }
    return kept;
}

// The footer's collector number, else the one read from the card body.
std::optional<std::string> poolNumber(const EnergyFooterMetadata& footer, const ExtractedCardMetadata& metadata)
{
    return footer.collectorNumber ? footer.collectorNumber : metadata.collectorNumber;
}

// How alike a catalog name and the name read are when the name was misread by a letter or two.
constexpr double poolLikeName = 0.72;

// Of rows bearing the number read, those whose total is the total read or whose name is like the name read.
std::vector<RecognitionCatalogRow> poolRowsBearingTheReading(const std::vector<RecognitionCatalogRow>& rows,
                                                             const std::optional<std::string>& total,
                                                             const std::optional<std::string>& name)
{
    // The key of the name read is made once, outside the loop. With neither a name nor a total
    // read, no row can qualify and the result is empty.
    const auto key = name ? std::optional(TextNormalizer::titleKey(*name)) : std::nullopt;
    std::vector<RecognitionCatalogRow> kept;
    for (const auto& row : rows) {
        const bool totalFits = total && row.setTotal && CollectorNumberParser::totalsMatch(*total, *row.setTotal);
        const bool nameFits =
            key && TextNormalizer::titleSimilarity(*key, TextNormalizer::titleKey(row.name)) >= poolLikeName;
        // Either sign is enough, so a correct total rescues a row whose name was misread, and a
        // similarity of 0.72 or more rescues one whose total was misread.
        if (totalFits || nameFits) {
            kept.push_back(row);
        }
    }
    return kept;
}

// A pool that a strong footer identity decided alone: every count but the after-filter ones is `before`.
RecognitionCandidatePool poolDecidedByFooter(std::vector<RecognitionCatalogRow> footerRows, std::int64_t before,
                                             std::int64_t energyGateAfter, std::int64_t limit)
{
    // Taken before the rows are moved into the result, after which their size would be lost.
    const auto after = poolCapped(footerRows.size(), limit);
    return {.rows = poolFirst(std::move(footerRows), limit),
            .energyGateCandidateCountBefore = before,
            .energyGateCandidateCountAfter = energyGateAfter,
            .footerFilterCandidateCountBefore = before,
            .footerFilterCandidateCountAfter = after,
            .footerSetFilterCandidateCountBefore = before,
            .footerSetFilterCandidateCountAfter = after,
            .footerCollectorFilterCandidateCountBefore = before,
            .footerCollectorFilterCandidateCountAfter = after};
}

// The energy type when its source counts as authoritative for the catalog, otherwise none.
// energyRecognitionPool lets such a type shut out the plain energy list if the category is strong
// too.
std::optional<PokemonTypeClassification> poolAuthoritativeType(const ExtractedCardMetadata& metadata)
{
    if (metadata.energyType && isCatalogAuthoritative(metadata.energyType->resolutionSource)) {
        return metadata.energyType->resolvedType;
    }
    return std::nullopt;
}

// The footer's rows, then the exact rows, then the rest in the order the stages found them.
RecognitionRowAccumulator poolWithExactRowsAhead(const RecognitionRowAccumulator& pool, std::size_t footerCount,
                                                 std::vector<RecognitionCatalogRow> exactRows)
{
    const auto& found = pool.rows();
    // Clamped to the rows present, so a footer count larger than the pool can't run past its end.
    const auto footerEnd = found.begin() + static_cast<std::ptrdiff_t>(std::min(footerCount, found.size()));
    RecognitionRowAccumulator reordered;
    reordered.add({found.begin(), footerEnd});
    reordered.add(std::move(exactRows));
    // The whole pool goes in again at the end, footer rows included. The order promised above
    // therefore rests on the accumulator keeping a row where it was first added.
    reordered.add(found);
    return reordered;
}

} // namespace

RecognitionCandidatePool RecognitionCatalogStore::generalRecognitionPool(const ExtractedCardMetadata& metadata,
                                                                         std::int64_t limit)
{
    auto access = m_db.exclusiveAccess();
    const auto& footer = metadata.energyFooter;
    const bool footerUsable = footer && footer->confidence >= poolFooterUsableConfidence && footer->mappedSetID;
    // Without a footer the number stays empty, even if one was read from the card body, so the
    // filter by number below needs a footer to run at all.
    const auto number = footer ? poolNumber(*footer, metadata) : std::nullopt;

    std::vector<RecognitionCatalogRow> footerRows;
    if (footerUsable) {
        const auto& set = *footer->mappedSetID;
        if (!number) {
            footerRows = queryRecognition(
                "c.set_id = ?", false, [&](StatementBinder& bind) { bind(set); }, std::min<std::int64_t>(limit, 24));
        } else {
            footerRows = querySetCollector(set, *number, std::min<std::int64_t>(limit, 16));
            if (EnergyTypeResolver::hasStrongFooterIdentity(footer) && !footerRows.empty()) {
                // The ungated search is skipped on this path, so the count before filtering comes
                // from the name breakdown. Taking the larger value keeps it from falling below the
                // number of footer rows.
                const auto before =
                    std::max(recognitionMatchBreakdown(metadata).name, static_cast<std::int64_t>(footerRows.size()));
                return poolDecidedByFooter(std::move(footerRows), before, before, limit);
            }
        }
    }

    const auto ungated = recognitionRowsUngated(metadata, limit);
    const auto ungatedCount = static_cast<std::int64_t>(ungated.size());
    // Works on a copy, and the counts start at the ungated count, so a filter that does not apply
    // reports no loss.
    auto working = ungated;
    auto setCount = ungatedCount;
    auto collectorCount = ungatedCount;

    const bool setFilterApplies = footer && footer->confidence >= poolFooterSetFilterConfidence &&
                                  footer->mappedSetID && footer->mappingConfidence >= poolFooterMappingConfidence;
    if (setFilterApplies) {
        // Tried in turn: the ungated rows of the set, then the rows fetched by footer, then the
        // pool as it was. A wrongly read set thus can't empty the pool.
        auto inSet = poolRowsOfSet(working, *footer->mappedSetID);
        if (!inSet.empty()) {
            working = std::move(inSet);
        } else if (!footerRows.empty()) {
            working = footerRows;
        }
        setCount = static_cast<std::int64_t>(working.size());
    }

    // A number from the footer itself may filter on its own. One from the card body is used just
    // when the set filter applies as well, since it did not come from the footer.
    const bool collectorFilterApplies = footer && footer->confidence >= poolFooterUsableConfidence && number &&
                                        (footer->collectorNumber || setFilterApplies);
    if (collectorFilterApplies) {
        auto numbered = poolRowsNumbered(working, *number);
        // A number that fits none of the rows is ignored and the set's rows stay.
        if (!numbered.empty()) {
            working = std::move(numbered);
        }
        collectorCount = static_cast<std::int64_t>(working.size());
    }

    if (working.empty()) {
        return {};
    }
    // With 20 ungated rows, 6 in the set, 1 bearing the number and a limit of 24, the set filter
    // reports 20 to 6, the collector filter 6 to 1 and the footer as a whole 20 to 1.
    return {.rows = poolFirst(std::move(working), limit),
            .energyGateCandidateCountBefore = ungatedCount,
            .energyGateCandidateCountAfter = ungatedCount,
            .footerFilterCandidateCountBefore = ungatedCount,
            .footerFilterCandidateCountAfter = std::min(collectorCount, limit),
            .footerSetFilterCandidateCountBefore = ungatedCount,
            .footerSetFilterCandidateCountAfter = std::min(setCount, limit),
            .footerCollectorFilterCandidateCountBefore = setCount,
            .footerCollectorFilterCandidateCountAfter = std::min(collectorCount, limit)};
}

RecognitionCandidatePool
RecognitionCatalogStore::energyRecognitionPool(const ExtractedCardMetadata& metadata, std::int64_t limit,
                                               std::optional<PokemonTypeClassification> rankingType)
{
    auto access = m_db.exclusiveAccess();
    // Fetched even if the energy stages succeed, because its size is the count before the energy
    // gate and its rows are the fallback when those stages find nothing.
    auto ungated = recognitionRowsUngated(metadata, limit);
    const auto ungatedCount = static_cast<std::int64_t>(ungated.size());
    const auto& footer = metadata.energyFooter;
    const auto authoritativeType = poolAuthoritativeType(metadata);
    const bool strongCategory =
        metadata.energyCategory && metadata.energyCategory->strength == EnergyCategoryStrength::strong;

    RecognitionRowAccumulator pool;
    // Unlike the general pool, a mapped set is enough here and the footer's confidence is not
    // compared with a threshold.
    if (footer && footer->mappedSetID) {
        const auto& set = *footer->mappedSetID;
        if (const auto number = poolNumber(*footer, metadata)) {
            auto footerRows = queryEnergySetCollector(set, *number, std::min<std::int64_t>(limit, 16));
            if (EnergyTypeResolver::hasStrongFooterIdentity(footer) && !footerRows.empty()) {
                const auto after = poolCapped(footerRows.size(), limit);
                return poolDecidedByFooter(std::move(footerRows), ungatedCount, after, limit);
            }
            pool.add(std::move(footerRows));
        } else {
            pool.add(queryRecognition(
                RecognitionCandidateSQL::energySetPredicate(), false, [&](StatementBinder& bind) { bind(set); },
                std::min<std::int64_t>(limit, 24)));
        }
    }

    // Must be taken before other stages add rows: it marks how many rows at the front came from
    // the footer, which poolWithExactRowsAhead keeps there.
    const auto footerCount = static_cast<std::size_t>(pool.size());

    // A settled type brings up to 40 of its energies and spares the plain list. A mere ranking
    // type brings up to 24, and the plain list still follows in case it is wrong.
    const bool typeIsSettled = authoritativeType && strongCategory;
    if (typeIsSettled) {
        pool.add(queryEnergyRows(*authoritativeType, std::min<std::int64_t>(limit, 40)));
    } else if (rankingType) {
        pool.add(queryEnergyRows(*rankingType, std::min<std::int64_t>(limit, 24)));
    }
    // A settled type can still find no rows, and the plain list then stands in for it.
    if (pool.empty() || !typeIsSettled) {
        pool.add(
            queryRecognition(RecognitionCandidateSQL::energyPredicate(), false, {}, std::min<std::int64_t>(limit, 48)));
    }
    const auto name = RecognitionCandidateSQL::usableName(metadata);
    std::vector<RecognitionCatalogRow> numberedRows;
    if (const auto& number = metadata.collectorNumber) {
        const auto cleaned = CollectorNumberParser::normalizeComponent(*number);
        auto rows = queryRecognition(
            RecognitionCandidateSQL::energyCollectorPredicate(), false,
            [&](StatementBinder& bind) { bind(cleaned, RecognitionCandidateSQL::strippedLeadingZeros(cleaned)); },
            std::min<std::int64_t>(limit, 16));
        // Chosen before the rows are moved into the pool. They are held back for the reordering
        // below, where they stand in for a name that was misread.
        numberedRows = poolRowsBearingTheReading(rows, metadata.setTotal, name);
        pool.add(std::move(rows));
    }
    if (name) {
        const auto pattern = RecognitionCandidateSQL::namePattern(*name);
        pool.add(queryRecognition(
            RecognitionCandidateSQL::energyNamePredicate(), false, [&](StatementBinder& bind) { bind(pattern); },
            std::min<std::int64_t>(limit, 24)));
    }
    // The type and plain stages come first and could fill the limit alone; a card whose number and name were both
    // read must not be cut for rows that match less. Energy words in a title send trainers here too ("Energy
    // Charge", "Energy Switch"): the card bearing the name and number read is kept whatever its kind.
    if (metadata.collectorNumber && name) {
        auto exactRows = queryEnergyCollectorName(*metadata.collectorNumber, *name, std::min<std::int64_t>(limit, 16));
        const bool ofAnyKind = exactRows.empty();
        if (ofAnyKind) {
            exactRows = queryCollectorName(*metadata.collectorNumber, *name, std::min<std::int64_t>(limit, 8));
        }
        // Reordering matters once the pool exceeds the limit, say 60 rows for a limit of 24, as
        // the tail is then cut. Rows from the query of any kind go ahead regardless of size, since
        // the energy queries above did not find them.
        if (pool.size() > limit || (ofAnyKind && !exactRows.empty())) {
            // A name misread by a letter ("Darkness Enerav") finds no row by its pattern: the energies bearing the
            // number with the total read, or a name like the one read, come next, ahead of the plain lists.
            exactRows.insert(exactRows.end(), numberedRows.begin(), numberedRows.end());
            pool = poolWithExactRowsAhead(pool, footerCount, std::move(exactRows));
        }
    }

    // Energy words in a trainer's title send it here too ("Superior Energy Retrieval"): the card bearing the number
    // with the total read comes ahead whatever its kind, or a misread name would leave only energies.
    if (metadata.collectorNumber && metadata.setTotal) {
        if (auto bearers =
                queryNumberAndTotal(*metadata.collectorNumber, *metadata.setTotal, std::min<std::int64_t>(limit, 8));
            !bearers.empty()) {
            // Footer rows are still at the front after the first reordering, so the same count
            // applies. The final order is footer, number with total, number with name, then the
            // rest.
            pool = poolWithExactRowsAhead(pool, footerCount, std::move(bearers));
        }
    }

    // Measured before the set filter, so the footer counts below can show what that filter and the
    // limit took away.
    const auto pooledCount = pool.size();
    auto finalRows = pool.rows();
    // Applies when the footer gave a set but no number of its own. If none of the pooled rows
    // belongs to the set, the pool stays whole.
    if (footer && footer->mappedSetID && !footer->collectorNumber) {
        auto inSet = poolRowsOfSet(finalRows, *footer->mappedSetID);
        if (!inSet.empty()) {
            finalRows = std::move(inSet);
        }
    }

    if (finalRows.empty()) {
        return {.rows = std::move(ungated),
                .energyGateCandidateCountBefore = ungatedCount,
                .energyGateCandidateCountAfter = ungatedCount};
    }
    const auto after = poolCapped(finalRows.size(), limit);
    // 60 pooled rows with a limit of 24 and no set filter report 60 before and 24 after for the
    // footer, and the energy gate's own count is capped to 24 as well.
    return {.rows = poolFirst(std::move(finalRows), limit),
            .energyGateCandidateCountBefore = ungatedCount,
            .energyGateCandidateCountAfter = std::min(pooledCount, limit),
            .footerFilterCandidateCountBefore = pooledCount,
            .footerFilterCandidateCountAfter = after,
            .footerSetFilterCandidateCountBefore = pooledCount,
            .footerSetFilterCandidateCountAfter = after,
            .footerCollectorFilterCandidateCountBefore = pooledCount,
            .footerCollectorFilterCandidateCountAfter = after};
}

} // namespace tessavane
