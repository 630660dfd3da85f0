#pragma once

#include <string>

namespace tessavane {

// A text handed to the view by its key and resolved against the strings table when it is shown.
struct LocalizableResource {
    std::string key;

    // The table's text for the key, or the key itself when the table has none.
    std::string resolve() const;

    friend bool operator==(const LocalizableResource&, const LocalizableResource&) = default;
};

} // namespace tessavane
