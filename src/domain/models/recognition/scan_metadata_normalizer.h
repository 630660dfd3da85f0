#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessavane {

// Card titles read from scans, cleaned for display and comparison.
struct ScanMetadataNormalizer {
    // The title without a trailing mechanic word ("Pikachu ex" gives "Pikachu" and "ex"), the word in its printed
    // form; the title unchanged and no suffix when it ends in none.
    static std::pair<std::string, std::optional<std::string>> splitMechanicSuffix(std::string_view title);
    // Without accents, with straight quotes and single blanks, in title case, the mechanic word in its printed form.
    static std::string normalizeTitle(std::string_view title);
};

} // namespace tessavane
