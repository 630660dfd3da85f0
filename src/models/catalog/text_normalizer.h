#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The comparison key of card names and how alike two names are. Catalog search, candidate ranking and the title
// reader all compare through these, so their results must not drift.
struct TextNormalizer {
    // Accents dropped, lower case, apostrophes deleted, every other run of characters outside a-z and 0-9 one blank,
    // trimmed: "N’s Zekrom" gives "ns zekrom". A name written only in another script gives the empty text.
    static std::string folded(std::string_view text);
    // Edit distance over user-perceived characters, canonically equivalent characters being equal.
    static std::size_t levenshtein(std::string_view lhs, std::string_view rhs);
    // 1 for equal keys, else 1 − distance / longer key length; 0 when either key is empty.
    static double similarity(std::string_view lhs, std::string_view rhs);
    // Similarity of the titles' base names, capped when their mechanics differ: at 0.58 when only one title has
    // one ("Pikachu V" against "Pikachu"), at the smaller of 0.55 × similarity and 0.48 when both have different
    // ones.
    static double titleSimilarity(std::string_view lhs, std::string_view rhs);

    // A title prepared once for many comparisons: its normalised base name folded, and its mechanic suffix.
    struct TitleKey {
        std::string foldedBase;
        std::optional<std::string> suffix;

        friend bool operator==(const TitleKey&, const TitleKey&) = default;
    };
    static TitleKey titleKey(std::string_view title);
    // The same as comparing the two titles.
    static double titleSimilarity(const TitleKey& lhs, const TitleKey& rhs);
};

} // namespace tessavane
