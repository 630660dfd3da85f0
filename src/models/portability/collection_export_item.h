#pragma once

#include "models/catalog/foil_type.h"
#include "models/portability/import_finish_words.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// One owned copy in portable form: the row of every JSON and CSV export and of every import. A checklist or
// wishlist export fills the same record.
struct CollectionExportItem {
    std::optional<std::string> internalCardID;
    std::optional<std::string> provider;
    std::optional<std::string> providerCardID;
    std::string cardName;
    std::string setName;
    std::string seriesName;
    std::optional<std::string> collectorNumber;
    std::optional<std::string> variantKey;
    std::optional<std::string> variantName;
    std::optional<std::string> foilType;
    std::int64_t quantity = 1;
    std::optional<std::string> conditionCode;
    std::optional<std::string> languageCode;
    bool isGraded = false;
    std::optional<std::string> gradingCompany;
    std::optional<std::string> grade;
    std::optional<std::string> certificationNumber;
    std::optional<std::string> purchasePrice;
    std::optional<std::string> purchaseCurrency;
    // "yyyy-MM-dd".
    std::optional<std::string> purchaseDate;
    // Names from the top level down, joined by " > ".
    std::optional<std::string> locationPath;
    std::optional<std::string> locationID;
    bool isFavorite = false;
    bool isForTrade = false;
    bool isForSale = false;
    std::optional<std::string> askingPrice;
    // "owned" or "missing" on a set-checklist row.
    std::optional<std::string> notes;
    // The target price on a wishlist row.
    std::optional<std::string> estimatedValue;
    std::optional<std::string> pricingSource;
    std::optional<std::string> pricingUpdatedAt;
    std::optional<std::string> suggestedConditionMin;
    std::optional<std::string> suggestedConditionMax;
    std::optional<std::string> conditionAnalyzedAt;
    // Set by a reader whose quantity cell held no count it could read; never written to a file.
    bool quantityUnreadable = false;
    // Set by a reader when the row's text is damaged: "stray-bytes" (bytes its encoding cannot read), "cut-row" (the
    // file ends inside it); never written to a file.
    std::optional<std::string> textDamage;
    // Set by a reader of this program's own files, whose amounts are plain decimals; never written to a file.
    bool plainAmounts = false;
    // Set by a reader that read the row's printing from its cells (a finish column, an edition or stamp column,
    // yes/no foil columns) when it is more than a finish: what they say together, variantName holding their words;
    // never written to a file.
    std::optional<ImportPrinting> printing;

    // The finish the first of foilType, variantKey and variantName that names one gives (blank fields skipped).
    std::optional<FoilType> resolvedFoilType() const;
    // With the finish's canonical key, name and raw foil type when one resolves; otherwise unchanged.
    CollectionExportItem withCanonicalVariant() const&;
    CollectionExportItem withCanonicalVariant() &&;

    friend bool operator==(const CollectionExportItem&, const CollectionExportItem&) = default;
};

// The canonical variant key of a finish: "normal", "holo", "reverse".
std::string_view canonicalVariantKey(FoilType type);

namespace CollectionExportItemCoding {

// The eight required keys always; optional ones only with a value.
nlohmann::json encode(const CollectionExportItem& item);
// Appends encode's tree as prettyText writes it, every line after `indent`, without building the tree. Throws
// nlohmann's type_error for text that is not valid UTF-8, as prettyText does.
void appendPrettyText(std::string& text, const CollectionExportItem& item, std::string_view indent);
// Throws JSONCoding::DecodingError for a missing required key or a value of the wrong type; other keys are ignored.
CollectionExportItem decode(const nlohmann::json& object);

} // namespace CollectionExportItemCoding

} // namespace tessavane
