#pragma once

#include "foundation/ids/typed_id.h"
#include "models/collection/collection_item_record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tessavane {

class SQLiteDatabase;

// The owned copies of one card, newest first, a page at a time. Blocking; callers run it on a worker. A failed read
// throws the database's error.
class OwnedCopiesReading {
public:
    virtual ~OwnedCopiesReading() = default;

    virtual std::int64_t ownedCopyCount(const CardID& cardID, const std::optional<CardVariantID>& variantID) = 0;
    virtual std::vector<CollectionItemRecord> ownedCopies(const CardID& cardID,
                                                          const std::optional<CardVariantID>& variantID,
                                                          std::int64_t offset, std::int64_t limit) = 0;
};

// The collection store's queries on the database.
class StoreOwnedCopiesReading final : public OwnedCopiesReading {
public:
    explicit StoreOwnedCopiesReading(std::shared_ptr<SQLiteDatabase> database);

    std::int64_t ownedCopyCount(const CardID& cardID, const std::optional<CardVariantID>& variantID) override;
    std::vector<CollectionItemRecord> ownedCopies(const CardID& cardID, const std::optional<CardVariantID>& variantID,
                                                  std::int64_t offset, std::int64_t limit) override;

private:
    std::shared_ptr<SQLiteDatabase> m_database;
};

} // namespace tessavane
