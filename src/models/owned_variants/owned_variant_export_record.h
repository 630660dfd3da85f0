#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One enriched variant of an owned card as collection files carry it (the "enrichedVariants" list).
struct OwnedVariantExportRecord {
    std::string cardID;
    std::string provider;
    std::string providerCardID;
    std::string variantID;
    std::string providerVariantKey;
    std::string displayName;
    std::string provenance;
    std::optional<std::string> hydratedAt;
    std::optional<std::string> providerUpdatedAt;
    std::optional<std::string> documentChecksum;

    friend bool operator==(const OwnedVariantExportRecord&, const OwnedVariantExportRecord&) = default;
};

// The confirmed variants of the owned cards at one moment.
struct CatalogEnrichmentExportDocument {
    static constexpr const char* formatName = "tessavane-catalog-enrichment";
    static constexpr int currentVersion = 1;

    std::string format = formatName;
    int version = currentVersion;
    std::string exportedAt;
    std::vector<OwnedVariantExportRecord> records;
};

namespace OwnedVariantExportCoding {

// The seven required keys always, the three optional ones only with a value.
nlohmann::json encode(const OwnedVariantExportRecord& record);
// Throws JSONCoding::DecodingError for a missing required key or a value of the wrong type; other keys are ignored.
OwnedVariantExportRecord decode(const nlohmann::json& object);
// A JSON array of records, each decoded as above.
std::vector<OwnedVariantExportRecord> decodeList(const nlohmann::json& array);
nlohmann::json encode(const CatalogEnrichmentExportDocument& document);

} // namespace OwnedVariantExportCoding

} // namespace tessavane
