#pragma once

#include "domain/models/recognition/catalog_set_code_index.h"

#include <string>
#include <vector>

namespace tessavane {

// What text recognition reads from the catalog: the regulation marks it knows and its sets' codes.
class RecognitionCatalogRepository {
public:
    virtual ~RecognitionCatalogRepository() = default;

    // The catalog's regulation mark codes in code order, empty ones left out. Throws the database error.
    virtual std::vector<std::string> regulationMarkCodes() = 0;
    // A fresh index over every catalog set with an identifier, in row order. Throws the database error.
    virtual CatalogSetCodeIndex catalogSetCodeIndex() = 0;
};

} // namespace tessavane
