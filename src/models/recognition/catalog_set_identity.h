#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// Where the set code of a match or candidate came from. The case names are stored with scans.
enum class CatalogSetCodeProvenance {
    catalogAbbreviation,
    catalogSetCode,
    catalogProviderSetID,
    // Matched only tolerantly, through recognition confusions or a two-character prefix.
    fuzzyCatalogVocabulary,
    visualSetSymbol,
    // Found from the printed set total alone; the code is then empty.
    printedTotal,
};

std::string_view toString(CatalogSetCodeProvenance provenance);

// One kind of evidence behind a candidate set.
enum class CatalogSetIdentityEvidence {
    setCodeExact,
    setCodeFuzzy,
    printedTotalMatch,
    printedTotalMismatch,
    languageMatch,
    visualSetSymbolMatch,
};

std::string_view toString(CatalogSetIdentityEvidence evidence);

// How a candidate's printed total compares with the total read on the card.
enum class CatalogSetTotalCompatibility {
    match,
    mismatch,
    // Not compared: before the total was applied, or the set has no printed total.
    unknown,
    // The read total was not usable, so it was not applied.
    unused,
};

std::string_view toString(CatalogSetTotalCompatibility compatibility);

// One catalog set found for a code, in short form.
struct CatalogSetCodeMatch {
    std::string setID;
    std::string setTitle;
    // Empty when the set was found by its printed total.
    std::string normalizedCode;
    CatalogSetCodeProvenance provenance = CatalogSetCodeProvenance::catalogAbbreviation;
    double confidence = 0;

    std::size_t hashValue() const;

    friend bool operator==(const CatalogSetCodeMatch&, const CatalogSetCodeMatch&) = default;
};

// One catalog set that a footer's code, or its printed total, may name.
struct CatalogSetIdentityCandidate {
    std::string setID;
    std::string setTitle;
    std::string normalizedCode;
    CatalogSetCodeProvenance provenance = CatalogSetCodeProvenance::catalogAbbreviation;
    std::optional<std::int64_t> printedTotal;
    std::optional<std::int64_t> catalogTotal;
    double codeSimilarity = 0;
    double confidenceBeforeTotal = 0;
    double confidenceAfterTotal = 0;
    CatalogSetTotalCompatibility totalCompatibility = CatalogSetTotalCompatibility::unknown;
    // In the order the evidence was added; repeats are kept.
    std::vector<CatalogSetIdentityEvidence> evidence;

    bool hasEvidence(CatalogSetIdentityEvidence kind) const;
    std::size_t hashValue() const;

    friend bool operator==(const CatalogSetIdentityCandidate&, const CatalogSetIdentityCandidate&) = default;
};

// The record of one resolution of a footer against the catalog's sets, before and after the printed total.
struct CatalogSetIdentityResolution {
    // The winner after the printed total; its confidence is the winner's confidenceAfterTotal.
    std::optional<CatalogSetCodeMatch> match;
    std::optional<std::string> printedTotalOCR;
    std::optional<std::int64_t> normalizedPrintedTotal;
    bool printedTotalUsable = false;
    std::vector<CatalogSetIdentityCandidate> candidatesBeforeTotal;
    std::vector<CatalogSetIdentityCandidate> candidatesAfterTotal;
    std::optional<std::string> resolvedSetIDBeforeTotal;
    std::optional<std::string> resolvedSetIDAfterTotal;
    std::optional<double> confidenceBeforeTotal;
    std::optional<double> confidenceAfterTotal;
    bool didChangeResolvedSet = false;

    std::size_t hashValue() const;

    friend bool operator==(const CatalogSetIdentityResolution&, const CatalogSetIdentityResolution&) = default;
};

// Keys are the field names; absent optionals are left out and a null reads as absent; every other key is
// required. Enumerations are their exact case names. Failures throw JSONCoding::DecodingError.
void to_json(nlohmann::json& json, CatalogSetCodeProvenance provenance);
void from_json(const nlohmann::json& json, CatalogSetCodeProvenance& provenance);
void to_json(nlohmann::json& json, CatalogSetIdentityEvidence evidence);
void from_json(const nlohmann::json& json, CatalogSetIdentityEvidence& evidence);
void to_json(nlohmann::json& json, CatalogSetTotalCompatibility compatibility);
void from_json(const nlohmann::json& json, CatalogSetTotalCompatibility& compatibility);
void to_json(nlohmann::json& json, const CatalogSetCodeMatch& match);
void from_json(const nlohmann::json& json, CatalogSetCodeMatch& match);
void to_json(nlohmann::json& json, const CatalogSetIdentityCandidate& candidate);
void from_json(const nlohmann::json& json, CatalogSetIdentityCandidate& candidate);
void to_json(nlohmann::json& json, const CatalogSetIdentityResolution& resolution);
void from_json(const nlohmann::json& json, CatalogSetIdentityResolution& resolution);

} // namespace tessavane

template <> struct std::hash<tessavane::CatalogSetCodeMatch> {
    std::size_t operator()(const tessavane::CatalogSetCodeMatch& value) const noexcept { return value.hashValue(); }
};

template <> struct std::hash<tessavane::CatalogSetIdentityCandidate> {
    std::size_t operator()(const tessavane::CatalogSetIdentityCandidate& value) const noexcept
    {
        return value.hashValue();
    }
};

template <> struct std::hash<tessavane::CatalogSetIdentityResolution> {
    std::size_t operator()(const tessavane::CatalogSetIdentityResolution& value) const noexcept
    {
        return value.hashValue();
    }
};
