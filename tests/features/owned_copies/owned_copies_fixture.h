#pragma once

#include "data/database/statement_values.h"
#include "features/collection_item/collection_item_model_fixture.h"
#include "features/owned_copies/owned_copies_dependencies.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <cstdio>
#include <string>

namespace tessavane::testing {

// The small catalog with its three owned copies, as the owned-copy views reach it.
class OwnedCopiesFixture {
public:
    ~OwnedCopiesFixture()
    {
        // Reads started by the views may still run on workers.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
    }

    OwnedCopiesDependencies dependencies()
    {
        // The fixture owns the facade; the views only borrow it.
        return {.store = std::shared_ptr<SQLiteCardRepository>(std::shared_ptr<void>(), &catalog.repository),
                .database = catalog.database,
                .memory = nullptr,
                .imageLoading = nullptr};
    }

    SQLiteDatabase& database() { return *catalog.database; }

    // `count` copies of the card, "copy-0001" the oldest; every third graded "9", every second in Near Mint.
    void addCopies(const std::string& cardID, int count)
    {
        auto& db = database();
        db.run("BEGIN;");
        for (int number = 1; number <= count; ++number) {
            char id[32];
            std::snprintf(id, sizeof id, "copy-%04d", number);
            char created[40];
            std::snprintf(created, sizeof created, "2025-01-01T00:%02d:%02d.000Z", number / 60, number % 60);
            const bool graded = number % 3 == 0;
            db.run("INSERT INTO collection_items (id, card_id, quantity, condition_id, is_graded, grade, created_at,"
                   " updated_at) VALUES (?, ?, 1, ?, ?, ?, ?, ?);",
                   [&](SQLiteStatement& s) {
                       bindAll(s, std::string(id), cardID,
                               number % 2 == 0 ? std::optional<std::string>("cond-near-mint") : std::nullopt,
                               std::int64_t{graded ? 1 : 0}, graded ? std::optional<std::string>("9") : std::nullopt,
                               std::string(created), std::string(created));
                   });
        }
        db.run("COMMIT;");
    }

    CollectionItemModelFixture catalog;
};

} // namespace tessavane::testing
