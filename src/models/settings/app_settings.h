/*
 * Holds the user's preferences with their defaults, together with the page-size rule and the hash
 * declaration that lets a record key an unordered container. Nothing checks a value on assignment;
 * the page size is limited only where a caller applies the rule. Equality follows the members by
 * itself, whereas the hash body lists them by hand, so a new preference needs an entry there too.
 */
#pragma once

#include "models/catalog/catalog_source_preference.h"
#include "models/collection/add_existing_behavior.h"
#include "models/collection/collection_view_style.h"
#include "models/collection/completion_mode.h"
#include "models/condition/camera_flash_preference.h"
#include "models/condition/condition_photo_retention.h"
#include "models/pricing/preferred_pricing_market.h"
#include "models/recognition/scan_image_retention.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// The user's preferences as one value; a default-constructed record holds every default.
struct AppSettings {
    std::string catalogLanguage = "en";
    std::string preferredCurrency = "USD";
    bool automaticIdentification = true;
    // A NaN here would make the record unequal to its own copy, since the defaulted comparison
    // uses plain floating-point equality.
    double recognitionConfidenceThreshold = 0.95;
    bool cameraFlash = false;
    bool automaticPriceRefresh = false;
    PreferredPricingMarket preferredPricingMarket = PreferredPricingMarket::automatic;
    bool downloadReferenceImages = false;
    bool incrementDuplicateQuantity = true;
    std::string defaultConditionCode = "near_mint";
    std::string defaultLanguageCode = "en";
    std::int64_t defaultQuantity = 1;
    std::string defaultLocationID = "loc-main";
    AddExistingBehavior addExistingBehavior = AddExistingBehavior::ask;
    CollectionViewStyle collectionViewStyle = CollectionViewStyle::grid;
    // The default is also the first of the choices, so a default record passes the page-size rule
    // unchanged. Keep the two in step if either changes.
    std::int64_t itemsPerPage = 25;
    bool hydrateCardDetailsDuringSync = false;
    ScanImageRetention scanImageRetention = ScanImageRetention::never;
    bool showRecognitionDiagnostics = false;
    bool useVisualCardMatching = true;
    bool useOCRMetadataMatching = true;
    CompletionMode defaultCompletionMode = CompletionMode::core;
    bool includePurchasePricesInExport = true;
    bool includePersonalImagesInBackup = true;
    bool includeAnalyticsInBackup = true;
    bool showAnalyticsValues = true;
    bool showCostBasis = true;
    std::int64_t duplicateKeepThreshold = 1;
    bool cloudSyncEnabled = false;
    bool syncPersonalImages = false;
    bool syncOnCellular = false;
    ConditionPhotoRetention conditionPhotoRetention = ConditionPhotoRetention::always;
    bool showCenteringMeasurements = true;
    bool showDetailedDefects = true;
    bool conditionSuggestionEnabled = true;
    CameraFlashPreference conditionCameraFlash = CameraFlashPreference::off;
    bool auditAutoAdvance = true;
    bool auditRequireConfirmation = true;
    bool httpQueryInspectorEnabled = false;
    bool httpQueryInspectorAutoScroll = true;
    bool showMemoryUsage = false;
    // None and an empty text are different values to the comparison.
    std::optional<std::string> defaultCameraUniqueID;
    bool cameraResumeAfterScan = true;
    bool lockCardAspect = true;
    CatalogSourcePreference catalogSource = CatalogSourcePreference::download;
    bool catalogLocalSharingEnabled = true;

    // Page sizes the collection offers; any other value falls back to the first.
    static constexpr std::array<std::int64_t, 4> itemsPerPageChoices{25, 50, 75, 100};
    // Changes no record: the caller has to store the result.
    static std::int64_t allowedItemsPerPage(std::int64_t value);

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

} // namespace tessavane

// Must be visible wherever a record keys an unordered container, since std::hash has no usable
// general form for a class type.
template <> struct std::hash<tessavane::AppSettings> {
    std::size_t operator()(const tessavane::AppSettings& settings) const noexcept;
};
