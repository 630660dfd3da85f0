/*
 * Builds an index from normalized set codes to catalog sets and answers lookups for a given code.
 * Each source passes through add, which records one profile per set and then files every code
 * variant with its language and provenance in m_exact. The lookups only read: exactMatches finds a
 * key directly, fuzzyMatches repeats that for single-character swaps, and prefixMatches scans the
 * keys and filters by the language in the profile. These three take the code as given, so callers
 * must run it through normalize first, and each returns a set at most once.
 */
#include "models/recognition/catalog_set_code_index.h"

#include "foundation/json/json_coding.h"
#include "foundation/text/character_count.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_scalars.h"
#include "models/catalog/collector_number_parser.h"
#include "models/catalog_ingest/catalog_set_card_counts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>
#include <unordered_set>
#include <utility>

namespace tessavane {

namespace {

struct SetCodeField {
    std::string raw;
    std::optional<std::string> language;
    CatalogSetCodeProvenance provenance;
};

// Spellings in one row count as one language, so an entry filed as JA answers a request for JPN.
constexpr std::array<std::array<std::string_view, 4>, 4> setCodeLanguageAliasGroups = {{
    {"EN", "ENG", "ENGLISH", ""},
    {"JA", "JP", "JPN", "JAPANESE"},
    {"ZH", "CN", "CHS", "CHT"},
    {"KO", "KR", "KOR", ""},
}};

// Each pair stands in both directions because a lookup goes only from first to second. A character
// appears once as first, so confusionVariants can stop at its first hit.
constexpr std::array<std::pair<char, char>, 12> setCodeConfusions = {{
    {'O', '0'},
    {'0', 'O'},
    {'I', '1'},
    {'1', 'I'},
    {'S', '5'},
    {'5', 'S'},
    {'B', '8'},
    {'8', 'B'},
    {'M', 'N'},
    {'N', 'M'},
    {'C', 'G'},
    {'G', 'C'},
}};

void setCodeAddAbbreviationMarks(const nlohmann::json& marks, std::vector<CatalogSetAbbreviation>& into)
{
    if (!marks.is_object()) {
        return;
    }
    // The member name is taken as the language, except that official means none: {"official":
    // "SVI", "ja": "SV1"} gives SVI without a language and SV1 with ja.
    for (const auto& member : marks.items()) {
        const auto& value = member.value();
        const auto& name = member.key();
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            continue;
        }
        into.push_back(
            {value.get<std::string>(), name == "official" ? std::nullopt : std::optional<std::string>(name)});
    }
}

std::vector<SetCodeField> setCodeFields(const CatalogSetCodeSource& source)
{
    std::vector<SetCodeField> fields;
    const auto addField = [&](const std::optional<std::string>& raw, const std::optional<std::string>& language,
                              CatalogSetCodeProvenance provenance) {
        if (raw && !Text::isBlank(*raw)) {
            fields.push_back({*raw, language, provenance});
        }
    };
    // The order of these calls ranks the fields: when two yield the same code for the same
    // language, add keeps the provenance of the earlier one.
    addField(source.abbreviation, source.language, CatalogSetCodeProvenance::catalogAbbreviation);
    addField(source.setCode, source.language, CatalogSetCodeProvenance::catalogSetCode);
    addField(source.providerSetID, source.language, CatalogSetCodeProvenance::catalogProviderSetID);
    for (const auto& [language, code] : source.languageAbbreviations) {
        addField(code, language, CatalogSetCodeProvenance::catalogAbbreviation);
    }
    for (const auto& code : CatalogSetAbbreviationExtractor::codes(source.metadataJSON)) {
        // A mark without a language of its own, such as an official one, takes the language of the
        // source.
        addField(code.raw, code.language ? code.language : source.language,
                 CatalogSetCodeProvenance::catalogAbbreviation);
    }
    return fields;
}

// The code itself, then the code reduced to letters, marks and digits when that differs ("SV*" also as "SV").
std::vector<std::string> setCodeCatalogVariants(const std::string& normalized)
{
    if (normalized.empty()) {
        return {};
    }
    std::vector<std::string> variants{normalized};
    if (auto scalars = UnicodeScalars::decode(normalized)) {
        std::erase_if(*scalars, [](char32_t scalar) { return !UnicodeScalars::isAlphanumeric(scalar); });
        auto reduced = UnicodeScalars::encode(*scalars);
        if (!reduced.empty() && reduced != normalized) {
            variants.push_back(std::move(reduced));
        }
    }
    return variants;
}

std::optional<std::int64_t> setCodeSignedInteger(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const auto digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    // Requires digits throughout, since from_chars alone would accept the 12 in 12a and stop
    // there.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits beyond the 64-bit range, such as 9223372036854775808, end here with no value.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

CatalogSetCodeMatch setCodeMatch(const CatalogSetCodeIndex::Entry& entry, CatalogSetCodeProvenance provenance,
                                 double confidence)
{
    return {entry.setID, entry.setTitle, entry.normalizedCode, provenance, confidence};
}

} // namespace

// Missing, unparsable or non-object metadata gives an empty list, not an error. Repeats are kept,
// since add drops them when filing.
std::vector<CatalogSetAbbreviation>
CatalogSetAbbreviationExtractor::codes(const std::optional<std::string>& metadataJSON)
{
    std::vector<CatalogSetAbbreviation> codes;
    if (!metadataJSON) {
        return codes;
    }
    const auto parsed = JSONCoding::parseIfValid(*metadataJSON);
    if (!parsed || !parsed->is_object()) {
        return codes;
    }
    const auto& document = *parsed;
    for (const char* key : {"abbreviation", "abbreviations"}) {
        if (const auto found = document.find(key); found != document.end()) {
            setCodeAddAbbreviationMarks(*found, codes);
        }
    }
    if (const auto online = document.find("tcgOnline");
        online != document.end() && online->is_string() && !Text::isBlank(online->get_ref<const std::string&>())) {
        codes.push_back({online->get<std::string>(), std::nullopt});
    }
    return codes;
}

CatalogSetCodeIndex::CatalogSetCodeIndex(const std::vector<CatalogSetCodeSource>& sources)
{
    for (const auto& source : sources) {
        add(source);
    }
}

void CatalogSetCodeIndex::add(const CatalogSetCodeSource& source)
{
    // The first source with a given ID fixes the profile; later ones add only codes. The test also
    // keeps an ID from being listed twice under one printed total.
    if (!m_profiles.contains(source.setID)) {
        const auto counts = CatalogSetCardCounts::parseStoredMetadata(
            source.metadataJSON ? std::optional<std::string_view>(*source.metadataJSON) : std::nullopt);
        // Totals given by the source win over those in the metadata, each on its own, so a profile
        // can mix the two.
        SetProfile profile{.setID = source.setID,
                           .setTitle = source.setTitle,
                           .language = source.language,
                           .printedTotal = source.printedTotal ? source.printedTotal : counts.printedTotal,
                           .catalogTotal = source.catalogTotal ? source.catalogTotal : counts.knownTotal};
        // Set after the profile is built because the last resort derives the count from the totals
        // just chosen.
        profile.secretCount =
            source.secretCount   ? source.secretCount
            : counts.secretCount ? counts.secretCount
                                 : CatalogSetCardCounts::derivedSecretCount(profile.printedTotal, profile.catalogTotal);
        if (profile.printedTotal) {
            m_setIDsByPrintedTotal[*profile.printedTotal].push_back(source.setID);
        }
        m_profiles.emplace(source.setID, std::move(profile));
    }
    // One source files a code once per language; the first field that yields it decides the provenance.
    std::unordered_set<std::string> seenKeys;
    for (const auto& field : setCodeFields(source)) {
        // An abbreviation of "sv*" normalizes to SV* and is filed twice, under SV* and under SV.
        for (auto& variant : setCodeCatalogVariants(normalize(field.raw))) {
            // The star stands for no language, so the same code can be filed once for ja and once
            // without a language. Lookups then reduce these entries to one match per set.
            const auto key = field.language.value_or("*") + ":" + variant;
            if (!seenKeys.insert(key).second) {
                continue;
            }
            m_exact[variant].push_back({source.setID, source.setTitle, variant, field.language, field.provenance});
        }
    }
}

std::string CatalogSetCodeIndex::normalize(std::string_view code)
{
    auto normalized = Text::uppercased(Text::trimmedView(code));
    // Only these four characters go, so sv-p and S.V P both become SVP, while the star in SV*
    // stays for setCodeCatalogVariants.
    std::erase_if(normalized, [](char c) { return c == ' ' || c == '.' || c == '-' || c == '_'; });
    return normalized;
}

std::optional<std::int64_t> CatalogSetCodeIndex::parsePrintedTotal(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const auto normalized = CollectorNumberParser::normalizeComponent(*text);
    // Plain integers are taken directly; the parser's numericValue is tried only when the text is
    // something else or out of range.
    if (const auto value = setCodeSignedInteger(normalized)) {
        return value;
    }
    return CollectorNumberParser::numericValue(normalized);
}

std::vector<std::string> CatalogSetCodeIndex::printedAbbreviations() const
{
    std::vector<std::string> codes;
    for (const auto& [code, entries] : m_exact) {
        // Counted in characters, not bytes. SV1 qualifies, while SV is too short and 151 has no
        // letter.
        const auto length = Text::characterCount(code);
        const auto scalars = UnicodeScalars::decode(code);
        const bool hasLetter = scalars && std::any_of(scalars->begin(), scalars->end(), UnicodeScalars::isLetter);
        if (length >= 3 && length <= 4 && hasLetter) {
            codes.push_back(code);
        }
    }
    return codes;
}

std::set<std::string> CatalogSetCodeIndex::languageAliases(std::string_view language)
{
    const auto upper = Text::uppercased(language);
    for (const auto& group : setCodeLanguageAliasGroups) {
        if (std::find(group.begin(), group.end(), upper) != group.end()) {
            std::set<std::string> aliases;
            for (const auto alias : group) {
                if (!alias.empty()) {
                    aliases.emplace(alias);
                }
            }
            return aliases;
        }
    }
    return {upper};
}

bool CatalogSetCodeIndex::languageMatches(const std::optional<std::string>& entryLanguage, std::string_view requested)
{
    if (!entryLanguage || entryLanguage->empty()) {
        return true;
    }
    const auto requestedUpper = Text::uppercased(requested);
    return Text::uppercased(*entryLanguage) == requestedUpper ||
           languageAliases(*entryLanguage).contains(requestedUpper);
}

std::vector<CatalogSetCodeMatch> CatalogSetCodeIndex::exactMatches(std::string_view code,
                                                                   const std::optional<std::string>& language) const
{
    const auto found = m_exact.find(code);
    if (found == m_exact.end()) {
        return {};
    }
    std::vector<const Entry*> entries;
    for (const auto& entry : found->second) {
        if (!language || languageMatches(entry.language, *language)) {
            entries.push_back(&entry);
        }
    }
    // The language is a preference, not a filter: when no entry fits it, the entries of all
    // languages are returned instead.
    if (entries.empty()) {
        for (const auto& entry : found->second) {
            entries.push_back(&entry);
        }
    }
    std::vector<CatalogSetCodeMatch> matches;
    std::set<std::string, std::less<>> seenSets;
    for (const auto* entry : entries) {
        // Several entries of one set can share a code; the first one left after the language
        // choice supplies the provenance and confidence.
        if (seenSets.insert(entry->setID).second) {
            const bool fuzzy = entry->provenance == CatalogSetCodeProvenance::fuzzyCatalogVocabulary;
            matches.push_back(setCodeMatch(*entry, entry->provenance, fuzzy ? confusionConfidence : exactConfidence));
        }
    }
    return matches;
}

std::vector<std::string> CatalogSetCodeIndex::confusionVariants(std::string_view code)
{
    std::vector<std::string> variants;
    // Swaps one position at a time: SV1 gives 5V1 and SVI, but not 5VI. The table holds only
    // ASCII, so multi-byte characters pass unchanged.
    for (std::size_t index = 0; index < code.size(); ++index) {
        for (const auto& [from, to] : setCodeConfusions) {
            if (code[index] == from) {
                std::string variant(code);
                variant[index] = to;
                variants.push_back(std::move(variant));
                break;
            }
        }
    }
    return variants;
}

std::vector<CatalogSetCodeMatch> CatalogSetCodeIndex::fuzzyMatches(std::string_view code,
                                                                   const std::optional<std::string>& language) const
{
    // Codes this short are left to prefixMatches, which takes those of exactly two characters.
    if (Text::characterCount(code) <= 2) {
        return {};
    }
    std::vector<CatalogSetCodeMatch> matches;
    std::set<std::string, std::less<>> seenSets;
    // The unchanged code is not among the variants, so exact hits on it have to come from
    // exactMatches.
    for (const auto& variant : confusionVariants(code)) {
        for (auto match : exactMatches(variant, language)) {
            if (seenSets.insert(match.setID).second) {
                match.provenance = CatalogSetCodeProvenance::fuzzyCatalogVocabulary;
                match.confidence = confusionConfidence;
                matches.push_back(std::move(match));
            }
        }
    }
    return matches;
}

std::vector<CatalogSetCodeMatch> CatalogSetCodeIndex::prefixMatches(std::string_view code,
                                                                    const std::optional<std::string>& language) const
{
    if (Text::characterCount(code) != 2) {
        return {};
    }
    auto prefixes = confusionVariants(code);
    // For S1 the prefixes become S1, 51 and SI.
    prefixes.insert(prefixes.begin(), std::string(code));
    std::vector<CatalogSetCodeMatch> matches;
    std::set<std::string, std::less<>> seenSets;
    // Goes through the whole index, so matches come in the order the keys are stored, not ranked
    // by which prefix hit.
    for (const auto& [key, entries] : m_exact) {
        const auto length = Text::characterCount(key);
        const bool startsWithPrefix = std::any_of(
            prefixes.begin(), prefixes.end(), [&key](const std::string& prefix) { return key.starts_with(prefix); });
        // SV reaches SV1 and SVI but neither SV itself nor the five characters of SV151.
        if (length < 3 || length > 4 || !startsWithPrefix) {
            continue;
        }
        for (const auto& entry : entries) {
            // Here the language comes from the set's profile, not the entry, and there is no
            // fallback: sets in other languages are left out.
            if (!profileLanguageAllows(entry.setID, language) || !seenSets.insert(entry.setID).second) {
                continue;
            }
            matches.push_back(setCodeMatch(entry, CatalogSetCodeProvenance::fuzzyCatalogVocabulary, prefixConfidence));
        }
    }
    return matches;
}

const CatalogSetCodeIndex::SetProfile* CatalogSetCodeIndex::profile(const std::string& setID) const
{
    const auto found = m_profiles.find(setID);
    return found == m_profiles.end() ? nullptr : &found->second;
}

const std::vector<std::string>& CatalogSetCodeIndex::setIDs(std::int64_t printedTotal) const
{
    // A shared empty list gives the reference returned for an unknown total something that
    // outlives the call.
    static const std::vector<std::string> none;
    const auto found = m_setIDsByPrintedTotal.find(printedTotal);
    return found == m_setIDsByPrintedTotal.end() ? none : found->second;
}

bool CatalogSetCodeIndex::profileLanguageAllows(const std::string& setID,
                                                const std::optional<std::string>& language) const
{
    const auto* setProfile = profile(setID);
    return !language || !setProfile || languageMatches(setProfile->language, *language);
}

} // namespace tessavane
