#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/recognition_catalog_repository.h"
#include "domain/models/recognition/catalog_set_code_index.h"
#include "domain/models/recognition/catalog_set_code_source.h"

#include <string>
#include <vector>

namespace tessavane {

class RecognitionCatalogStore final : public RecognitionCatalogRepository {
public:
    explicit RecognitionCatalogStore(SQLiteDatabase& database)
        : m_db(database)
    {
    }

    std::vector<std::string> regulationMarkCodes() override;
    CatalogSetCodeIndex catalogSetCodeIndex() override;
    // Every row of the sets table with an identifier, as the index reads it.
    std::vector<CatalogSetCodeSource> catalogSetCodeSources();

private:
    SQLiteDatabase& m_db;
};

} // namespace tessavane
