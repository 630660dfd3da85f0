#pragma once

#include "models/recognition/extracted_card_metadata.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane {

// Card texts read from scans, cleaned for display and comparison. Pure.
struct ScanMetadataNormalizer {
    // The title without a trailing mechanic word ("Pikachu ex" gives "Pikachu" and "ex"), the word in its printed
    // form; the title unchanged and no suffix when it ends in none. The word must follow a space.
    static std::pair<std::string, std::optional<std::string>> splitMechanicSuffix(std::string_view title);
    // Without accents, with straight quotes and single blanks, in title case, the mechanic word in its printed form.
    static std::string normalizeTitle(std::string_view title);
    // Each word, and each hyphenated part of a word, with its first character upper-cased and the rest lower-cased;
    // runs of spaces are kept.
    static std::string titleCaseCardName(std::string_view name);
    // A copy with the name normalised as a title and the collector number and set total cleaned.
    static ExtractedCardMetadata normalize(ExtractedCardMetadata metadata);
    // The stage of the first line that names one.
    static std::optional<std::string> parseStage(std::string_view rawText);
    // The four digits after the first copyright sign or lower-case "(c)"; any four digits count as a year.
    static std::optional<std::int64_t> parseCopyrightYear(std::string_view rawText);
    // "Name — damage" per read attack, or the plain attack names when no attack was read whole.
    static std::vector<std::string> displayAttacks(const ExtractedCardMetadata& metadata);
};

} // namespace tessavane
