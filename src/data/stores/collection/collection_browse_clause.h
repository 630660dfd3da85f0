#pragma once

#include "data/database/sqlite_database.h"
#include "data/database/sqlite_text_set.h"
#include "data/stores/collection/collection_store.h"

#include <memory>
#include <string>
#include <vector>

namespace tessavane {

// The tables a browse statement joins to collection_items ci beyond the item itself. Every join is a left join of
// rows unique per copy, so leaving out a join that no filter or sort reads never changes which copies match: a copy
// whose card, set or series row is missing is counted and listed alike.
struct BrowseJoins {
    bool cards = false;
    bool sets = false;
    bool series = false;
    bool variants = false;
    bool valuations = false;
    bool conditions = false;

    // With `cardsJoined`, the statement already reads cards c before collection_items ci.
    std::string sql(bool cardsJoined = false) const
    {
        std::string text;
        if (!cardsJoined && (cards || sets || series)) {
            text += "\nLEFT JOIN cards c ON c.id = ci.card_id";
        }
        if (sets || series) {
            text += "\nLEFT JOIN sets st ON st.id = c.set_id";
        }
        if (series) {
            text += "\nLEFT JOIN series s ON s.id = st.series_id";
        }
        if (variants) {
            text += "\nLEFT JOIN card_variants cv ON cv.id = ci.card_variant_id";
        }
        if (valuations) {
            text += "\nLEFT JOIN collection_item_valuations civ ON civ.collection_item_id = ci.id";
        }
        if (conditions) {
            text += "\nLEFT JOIN conditions cond ON cond.id = ci.condition_id";
        }
        return text;
    }
};

struct BrowseClause {
    std::vector<std::string> predicates;
    std::vector<SQLiteBinder> binders;
    int nextIndex = 1;
    BrowseJoins joins;
    // A full-text match, an identifier list or a card, variant or set: few enough copies to start from.
    bool isNarrow = false;

    void bindText(std::string value)
    {
        const int index = nextIndex++;
        binders.push_back([index, value = std::move(value)](SQLiteStatement& s) { s.bind(value, index); });
    }

    void bindTextSet(std::shared_ptr<const SQLiteTextSet> set)
    {
        const int index = nextIndex++;
        binders.push_back([index, set = std::move(set)](SQLiteStatement& s) { SQLiteTextSet::bind(s, set, index); });
    }

    std::string fromSQL() const { return "\nFROM collection_items ci" + joins.sql(); }

    std::string whereSQL() const
    {
        if (predicates.empty()) {
            return "";
        }
        std::string sql = " WHERE ";
        for (std::size_t i = 0; i < predicates.size(); ++i) {
            sql += (i == 0 ? "" : " AND ") + predicates[i];
        }
        return sql;
    }

    SQLiteBinder binder() const
    {
        return [binders = binders](SQLiteStatement& s) {
            for (const auto& bind : binders) {
                bind(s);
            }
        };
    }
};

// The filters of a collection query as one WHERE clause with its joins and bindings. Parameter numbers start at
// `firstIndex`, so a statement may hold the clause twice.
BrowseClause collectionBrowseClause(const CollectionQuery& query, int firstIndex = 1);

} // namespace tessavane
