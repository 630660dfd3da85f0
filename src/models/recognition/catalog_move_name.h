#pragma once

#include <string>

namespace tessavane {

// An attack's or ability's name as the catalog prints it, with its folded form (TextNormalizer::folded).
struct CatalogMoveName {
    std::string printed;
    std::string folded;

    friend bool operator==(const CatalogMoveName&, const CatalogMoveName&) = default;
};

} // namespace tessavane
