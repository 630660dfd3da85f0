/*
 * Moves a copy's creation time back to its earliest recorded 'cardAdded' activity when that is
 * older, then rebuilds the stacks of the affected cards and variants. It returns the number of
 * copies moved, and a repeated run finds none and returns 0.
 */
#include "data/database/statement_values.h"
#include "data/stores/collection/collection_store.h"

#include <utility>

namespace tessavane {

std::int64_t CollectionStore::backdateCreationToEarliestAddition()
{
    // Shared by the SELECT and the UPDATE so both pick the same rows; each must alias the table as
    // ci. It also guarantees that MIN finds a row.
    static constexpr std::string_view olderAddition =
        "EXISTS (SELECT 1 FROM collection_activity a WHERE a.collection_item_id = ci.id AND a.event_type = 'cardAdded' "
        "AND a.created_at < ci.created_at)";
    const auto lock = m_db.exclusiveAccess();
    return m_db.transaction([&] {
        // Must run before the UPDATE, after which the condition no longer holds for these copies.
        const auto moved = m_db.query(
            "SELECT ci.card_id, ci.card_variant_id FROM collection_items ci WHERE " + std::string(olderAddition) + ";",
            {}, [](SQLiteStatement& row) {
                const auto variant = row.text(1);
                return std::pair(CardID(row.text(0).value_or("")),
                                 variant ? std::optional(CardVariantID(*variant)) : std::nullopt);
            });
        if (moved.empty()) {
            return std::int64_t{0};
        }
        m_db.execute(
            "UPDATE collection_items AS ci SET created_at = (SELECT MIN(a.created_at) FROM collection_activity "
            "a WHERE a.collection_item_id = ci.id AND a.event_type = 'cardAdded')\nWHERE " +
            std::string(olderAddition) + ";");
        // A stack is listed by its first copy's creation time.
        for (const auto& [cardID, variantID] : moved) {
            rewriteCollectionStack(cardID, variantID);
        }
        return static_cast<std::int64_t>(moved.size());
    });
}

} // namespace tessavane
