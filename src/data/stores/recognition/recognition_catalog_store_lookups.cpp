/*
 * Answers side questions about a reading: how many cards its name and number match, which catalog
 * names lie nearest to a misread one, and which same-named cards belong beside rows already found.
 * Counts and siblings go through the shared query methods of the store, while the name and move
 * lists are built by callbacks handed to kept holders and shared as read-only vectors.
 * namesNearest relies on the title keys prepared with the name list and folds just the name it is
 * given.
 */
#include "data/database/sqlite_row_reader.h"
#include "data/database/statement_values.h"
#include "data/stores/catalog/catalog_store.h"
#include "data/stores/recognition/recognition_candidate_sql.h"
#include "data/stores/recognition/recognition_catalog_store.h"
#include "data/stores/recognition/recognition_row_accumulator.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog/text_normalizer.h"

#include <algorithm>
#include <utility>

namespace tessavane {
namespace {

// Each count stops at this many rows.
constexpr std::int64_t breakdownRowLimit = 200;

} // namespace

// Counts for the name come from two independent ways of matching, by pattern and by full text, and
// the number is counted apart from both. A part that was not read leaves its counts as the
// breakdown starts them.
RecognitionMatchBreakdown RecognitionCatalogStore::recognitionMatchBreakdown(const ExtractedCardMetadata& metadata)
{
    auto access = m_db.exclusiveAccess();
    RecognitionMatchBreakdown breakdown;
    if (const auto name = RecognitionCandidateSQL::usableName(metadata)) {
        const auto pattern = RecognitionCandidateSQL::namePattern(*name);
        // Left to itself the planner folds every card's name again; the index holds the folded names.
        breakdown.like = countRecognition(
            RecognitionCandidateSQL::namePredicate(), false, [&](StatementBinder& bind) { bind(pattern); },
            breakdownRowLimit, RecognitionCandidateSQL::nameKeyIndex());
        if (const auto match = CatalogStore::ftsMatch(*name)) {
            breakdown.fts = fullTextCountOrNone(*match, breakdownRowLimit);
        }
    }
    if (const auto& number = metadata.collectorNumber) {
        const auto cleaned = CollectorNumberParser::normalizeComponent(*number);
        const auto integerNumber = RecognitionCandidateSQL::integerComparableNumber(*number);
        breakdown.number = countRecognition(
            RecognitionCandidateSQL::numberPredicate(), false,
            [&](StatementBinder& bind) { bind(cleaned, integerNumber); }, breakdownRowLimit);
    }
    // The larger count and not the sum, because both ways can find the same cards: 12 by pattern
    // and 30 by full text give 30.
    breakdown.name = std::max(breakdown.like, breakdown.fts);
    return breakdown;
}

// The callback builds the list for the holder, which is also given the database. Callers share one
// constant vector and must not expect to change it.
std::shared_ptr<const std::vector<RecognitionCatalogStore::CatalogNameKey>> RecognitionCatalogStore::currentNameKeys()
{
    return m_keptNameKeys->current(m_db, [&] {
        // Every distinct name, a few thousand in a whole catalog, is read from the name index alone.
        auto access = m_db.exclusiveAccess();
        const auto names =
            m_db.query("SELECT DISTINCT name FROM cards WHERE name <> '';", bindValues(),
                       byColumnName([](const SQLiteRowReader& row) { return row.text("name").value_or(""); }));
        std::vector<CatalogNameKey> keys;
        keys.reserve(names.size());
        for (const auto& name : names) {
            // The title key is worked out once beside its name, so a search over the list doesn't
            // have to fold every candidate.
            keys.push_back({name, TextNormalizer::titleKey(name)});
        }
        return keys;
    });
}

std::shared_ptr<const std::vector<CatalogMoveName>> RecognitionCatalogStore::catalogMoveNames()
{
    return m_keptMoveNames->current(m_db, [&] {
        auto access = m_db.exclusiveAccess();
        // UNION removes duplicates across both tables, so a name used for an attack and an ability
        // appears once. Names differing in spelling stay separate entries even if they fold alike.
        const auto names = m_db.query(
            "SELECT name FROM card_attacks WHERE name <> '' UNION SELECT name FROM card_abilities WHERE name <> '';",
            bindValues(), byColumnName([](const SQLiteRowReader& row) { return row.text("name").value_or(""); }));
        std::vector<CatalogMoveName> moves;
        moves.reserve(names.size());
        for (const auto& name : names) {
            moves.push_back({name, TextNormalizer::folded(name)});
        }
        return moves;
    });
}

std::vector<std::string> RecognitionCatalogStore::namesNearest(std::string_view name, double minimumSimilarity,
                                                               std::size_t limit)
{
    const auto read = TextNormalizer::titleKey(name);
    // A name that folds to nothing has no basis for a similarity, and a limit of zero asks for
    // none, so neither loads the name list.
    if (read.foldedBase.empty() || limit == 0) {
        return {};
    }
    // Holding the shared pointer keeps the list alive for the whole loop. Candidates are copied
    // out of it, since others may be reading the same list.
    const auto names = currentNameKeys();
    std::vector<std::pair<double, std::string>> near;
    for (const auto& [candidate, key] : *names) {
        const double similarity = TextNormalizer::titleSimilarity(read, key);
        if (similarity >= minimumSimilarity) {
            near.emplace_back(similarity, candidate);
        }
    }
    // Best first, with equal scores left in list order. For scores 0.7, 0.9 and 0.6 with a minimum
    // of 0.65 and a limit of 1, the 0.6 is never kept and the 0.9 is returned.
    std::ranges::stable_sort(near, [](const auto& first, const auto& second) { return first.first > second.first; });
    std::vector<std::string> nearest;
    for (auto& [similarity, candidate] : near) {
        if (nearest.size() == limit) {
            break;
        }
        nearest.push_back(std::move(candidate));
    }
    return nearest;
}

std::vector<RecognitionCatalogRow>
RecognitionCatalogStore::mergeSameNameSiblings(const ExtractedCardMetadata& metadata,
                                               std::vector<RecognitionCatalogRow> rows,
                                               const std::optional<std::string>& setID, std::int64_t limit)
{
    // Without a usable name there is nothing to look siblings up by, and a full list has no room
    // for them, so the rows go back as they came.
    if (!RecognitionCandidateSQL::usableName(metadata) || static_cast<std::int64_t>(rows.size()) >= limit) {
        return rows;
    }
    std::optional<std::string> set = setID;
    // The set of the first row outranks the set passed in, which serves when there are no rows or
    // the first one has no set.
    if (!rows.empty() && rows.front().setID) {
        set = rows.front().setID->rawValue();
    }
    // The second placeholder exists exactly when a set is known, and the callback tests the same
    // optional before binding it.
    const std::string predicate = set ? "c.name = ? AND c.set_id = ?" : "c.name = ?";
    auto siblings = queryRecognition(
        predicate, false,
        [&](StatementBinder& bind) {
            bind(*metadata.probableName);
            if (set) {
                bind(*set);
            }
        },
        std::min<std::int64_t>(limit, 8));

    RecognitionRowAccumulator merged;
    // The given rows go in ahead of the siblings, so the siblings can't push them past the limit.
    merged.add(std::move(rows));
    merged.add(std::move(siblings));
    return std::move(merged).take(limit);
}

} // namespace tessavane
