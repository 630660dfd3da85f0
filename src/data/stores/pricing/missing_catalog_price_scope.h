#pragma once

#include "data/database/sqlite_statement.h"

#include <string>
#include <vector>

namespace tessavane {

// The WHERE text of the missing-prices page over `eligible` and `status`, with the texts it binds in order.
struct MissingCatalogPriceScope {
    std::string whereSQL;
    std::vector<std::string> parameters;

    // Binds the parameters as texts from `index` on; returns the next free index.
    int bind(SQLiteStatement& statement, int index) const
    {
        for (const auto& parameter : parameters) {
            statement.bind(std::string_view(parameter), index++);
        }
        return index;
    }
};

} // namespace tessavane
