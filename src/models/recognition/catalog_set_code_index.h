#pragma once

#include "models/recognition/catalog_set_code_source.h"
#include "models/recognition/catalog_set_identity.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The set codes a set's stored metadata document names, with the language each belongs to.
struct CatalogSetAbbreviation {
    std::string raw;
    std::optional<std::string> language;

    friend bool operator==(const CatalogSetAbbreviation&, const CatalogSetAbbreviation&) = default;
};

namespace CatalogSetAbbreviationExtractor {
// The per-language marks under "abbreviation" and "abbreviations" ("official" gives no language), then
// "tcgOnline". A missing or malformed document gives none.
std::vector<CatalogSetAbbreviation> codes(const std::optional<std::string>& metadataJSON);
} // namespace CatalogSetAbbreviationExtractor

// The catalog's sets as a lookup of normalised set codes, tolerant of the usual recognition confusions, that also
// knows each set's printed total so that a total read from a card can confirm or replace a code. An immutable
// value built from every row of the sets table.
class CatalogSetCodeIndex {
public:
    struct Entry {
        std::string setID;
        std::string setTitle;
        std::string normalizedCode;
        // None: the code belongs to every language.
        std::optional<std::string> language;
        CatalogSetCodeProvenance provenance = CatalogSetCodeProvenance::catalogAbbreviation;
    };

    struct SetProfile {
        std::string setID;
        std::string setTitle;
        std::optional<std::string> language;
        std::optional<std::int64_t> printedTotal;
        std::optional<std::int64_t> catalogTotal;
        std::optional<std::int64_t> secretCount;
    };

    static constexpr double exactConfidence = 1.0;
    static constexpr double confusionConfidence = 0.82;
    static constexpr double prefixConfidence = 0.68;

    CatalogSetCodeIndex() = default;
    explicit CatalogSetCodeIndex(const std::vector<CatalogSetCodeSource>& sources);

    // Trimmed, upper-cased, with every blank, period, hyphen and underscore removed: "sv-3.5 " gives "SV35".
    static std::string normalize(std::string_view code);
    // The total printed after the slash, with digit look-alikes repaired; none for absent or unreadable text.
    static std::optional<std::int64_t> parsePrintedTotal(const std::optional<std::string>& text);
    // Every filed code of three or four characters with a letter, once each, in ascending order: the
    // vocabulary of codes printed on cards.
    std::vector<std::string> printedAbbreviations() const;

    // Which catalog set a footer names, from its code, language and printed total, before and after the total.
    CatalogSetIdentityResolution
    resolveIdentity(const std::optional<std::string>& rawCode, const std::optional<std::string>& language,
                    const std::optional<std::string>& printedTotal, const std::optional<std::string>& collectorNumber,
                    double printedTotalConfidence, bool allowFuzzy, bool allowPrintedTotal) const;

    // ---- Lookups (codes already normalised) ----
    // The whole alias group of a language code ("JP" gives JA, JP, JPN, JAPANESE), upper-cased.
    static std::set<std::string> languageAliases(std::string_view language);
    // A code filed without language serves every language.
    static bool languageMatches(const std::optional<std::string>& entryLanguage, std::string_view requested);
    // The sets filed under the code, narrowed to the language when that leaves any.
    std::vector<CatalogSetCodeMatch> exactMatches(std::string_view code,
                                                  const std::optional<std::string>& language) const;
    // The code with one confusable character swapped (O/0, I/1, S/5, B/8, M/N, C/G), left to right.
    static std::vector<std::string> confusionVariants(std::string_view code);
    std::vector<CatalogSetCodeMatch> fuzzyMatches(std::string_view code,
                                                  const std::optional<std::string>& language) const;
    // Sets filed under three- or four-character codes that begin with a two-character code.
    std::vector<CatalogSetCodeMatch> prefixMatches(std::string_view code,
                                                   const std::optional<std::string>& language) const;
    const SetProfile* profile(const std::string& setID) const;
    const std::vector<std::string>& setIDs(std::int64_t printedTotal) const;

private:
    void add(const CatalogSetCodeSource& source);
    std::vector<CatalogSetIdentityCandidate> codeCandidates(const std::optional<std::string>& rawCode,
                                                            const std::optional<std::string>& language, bool allowFuzzy,
                                                            bool allowPrefix) const;
    std::vector<CatalogSetIdentityCandidate> printedTotalCandidates(std::int64_t total,
                                                                    const std::optional<std::string>& language) const;
    bool profileLanguageAllows(const std::string& setID, const std::optional<std::string>& language) const;

    std::map<std::string, std::vector<Entry>, std::less<>> m_exact;
    std::map<std::string, SetProfile, std::less<>> m_profiles;
    std::map<std::int64_t, std::vector<std::string>> m_setIDsByPrintedTotal;
};

} // namespace tessavane
