#pragma once

#include "data/database/statement_values.h"
#include "foundation/decimal/decimal.h"
#include "foundation/ids/typed_id.h"
#include "foundation/time/iso8601.h"

#include <optional>
#include <string>

namespace tessavane {

struct CollectionItem;

namespace collection_sql {

template <typename Tag> std::optional<std::string> rawText(const std::optional<TypedID<Tag>>& id)
{
    if (!id) {
        return std::nullopt;
    }
    return id->rawValue();
}

std::optional<std::string> timestampText(const std::optional<Timestamp>& instant);
// Owned-copy amounts live in REAL columns.
std::optional<double> moneyValue(const std::optional<Decimal>& amount);

// Binds the 27 editable columns of an owned copy, card variant through price refresh time, to the binder's next
// parameters; the insert and the update list them in the same order.
void bindEditableColumns(const CollectionItem& item, StatementBinder& bind);

} // namespace collection_sql
} // namespace tessavane
