#pragma once

#include "foundation/ids/typed_id.h"

#include <cstdint>
#include <string>

namespace tessavane {

// One row of `languages` ("lang-en" to "lang-zh" come with the baseline schema).
struct CollectionLanguage {
    LanguageID id;
    // "en".
    std::string code;
    // "English".
    std::string name;
    std::int64_t sortOrder = 0;

    friend bool operator==(const CollectionLanguage&, const CollectionLanguage&) = default;
};

} // namespace tessavane
