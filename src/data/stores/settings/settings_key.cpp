/*
 * Defines how the fields of AppSettings are turned into the texts of the settings table and back.
 * Small codecs each handle one kind of value, and stored() ties a codec to a field and a key,
 * giving a pair of plain function pointers. The resulting table is handed out by settingsKeys()
 * and walked by SettingsStore, which decodes into a default AppSettings on load and encodes on
 * save. Most codecs that parse fall back to the field's present value, so the defaults must be in
 * place before decoding starts.
 */
#include "data/stores/settings/settings_key.h"

#include "foundation/text/real_number_text.h"

#include <charconv>
#include <system_error>

namespace tessavane {
namespace {

// std::from_chars accepts a minus sign but no plus, so one leading plus is dropped here: "+5"
// becomes "5". "+-5" and "++5" keep theirs and are refused by the parser, since removing it would
// let "+-5" pass as -5. A lone "+" also stays and fails.
std::string_view withoutPlusSign(std::string_view text)
{
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

// Optional sign and decimal digits only; none on anything else or on overflow.
std::optional<std::int64_t> storedInteger(std::string_view text)
{
    text = withoutPlusSign(text);
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops quietly at the first character it cannot use: "12px" yields 12 with stop at
    // the "p". Comparing stop with end is what refuses such a text. A number past the 64-bit
    // range, such as "9223372036854775808", is reported through error.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// The whole text must be a decimal floating-point number; leading white space is refused.
std::optional<double> storedReal(std::string_view text)
{
    text = withoutPlusSign(text);
    double value = 0;
    const auto* end = text.data() + text.size();
    // The general format takes both plain and exponent notation, so "0.25" and "2.5e-1" give the
    // same value. Parsing ignores the locale: in "0,85" it stops at the comma, and the check below
    // refuses the text.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Whatever is stored replaces the field, an empty text included; the default survives only when
// the key has no row.
struct TextCodec {
    static std::string encode(const std::string& value) { return value; }
    static void decode(std::string_view stored, std::string& field) { field = stored; }
};

// Any text other than "1" reads as off, so "true" or an empty text turns the field off and does
// not keep its default.
struct BooleanCodec {
    static std::string encode(bool value) { return value ? "1" : "0"; }
    static void decode(std::string_view stored, bool& field) { field = stored == "1"; }
};

struct IntegerCodec {
    static std::string encode(std::int64_t value) { return std::to_string(value); }
    // With the field at 4, a stored "12" gives 12, while "12x" or an empty text leaves 4.
    static void decode(std::string_view stored, std::int64_t& field) { field = storedInteger(stored).value_or(field); }
};

// Like the stored texts of earlier versions: shortest round trip, "1.0" for whole values.
struct RealCodec {
    static std::string encode(double value) { return shortestRealText(value); }
    static void decode(std::string_view stored, double& field) { field = storedReal(stored).value_or(field); }
};

// An enumeration by its stored name; an unknown name keeps the field.
template <auto fromString> struct CaseCodec {
    template <typename Enumeration> static std::string encode(Enumeration value)
    {
        // The toString overload of the enumeration has to produce names that fromString knows;
        // otherwise a saved choice would be lost at the next load.
        return std::string(toString(value));
    }
    template <typename Enumeration> static void decode(std::string_view stored, Enumeration& field)
    {
        field = fromString(stored).value_or(field);
    }
};

// A size the collection does not offer is saved and read as the first one it offers.
struct PageSizeCodec {
    static std::string encode(std::int64_t value) { return std::to_string(AppSettings::allowedItemsPerPage(value)); }
    static void decode(std::string_view stored, std::int64_t& field)
    {
        // The fallback passes through the same check as a stored number, so the field ends with an
        // offered size even when the text is unreadable.
        field = AppSettings::allowedItemsPerPage(storedInteger(stored).value_or(field));
    }
};

// Diagnostics switches start off on every launch, whatever was saved.
struct AlwaysOffCodec {
    // Writing "0" whatever the value is also replaces a "1" that may already be stored.
    static std::string encode(bool) { return "0"; }
    static void decode(std::string_view, bool& field) { field = false; }
};

// No value is stored as the empty text.
struct OptionalTextCodec {
    // An optional that holds an empty text is written just like no value, so it comes back as
    // none.
    static std::string encode(const std::optional<std::string>& value) { return value.value_or(std::string()); }
    static void decode(std::string_view stored, std::optional<std::string>& field)
    {
        field = stored.empty() ? std::nullopt : std::optional<std::string>(stored);
    }
};

// Legacy values ("automatic", "tcgdex") and padded text read as the preference they meant.
struct CatalogSourceCodec {
    static std::string encode(CatalogSourcePreference value) { return std::string(toString(value)); }
    static void decode(std::string_view stored, CatalogSourcePreference& field)
    {
        // The result is assigned directly, without falling back to the field's earlier value.
        // loadSettings later compares the preference's own text with the stored one to see whether
        // the row needs rewriting.
        field = resolvedCatalogSourcePreference(stored);
    }
};

// Field and codec are template arguments, so the lambdas capture nothing and can convert to the
// function pointers in SettingsKey. The key is kept as a view, so pass a string literal or other
// text that outlives the table.
template <auto field, typename Codec> constexpr SettingsKey stored(std::string_view key)
{
    return {key,
            [](const AppSettings& settings) -> std::optional<std::string> { return Codec::encode(settings.*field); },
            [](std::string_view text, AppSettings& settings) { Codec::decode(text, settings.*field); }};
}

// Written by earlier versions and read by nothing now.
constexpr SettingsKey retired(std::string_view key)
{
    // The missing text makes saveSettings delete the row, and the empty decoder lets a load pass
    // over one that is still there.
    return {key, [](const AppSettings&) -> std::optional<std::string> { return std::nullopt; },
            [](std::string_view, AppSettings&) {}};
}

using S = AppSettings;

// A setting is loaded and saved through its row here, so a new field without one would go back to
// its default at every load. The key texts are what existing databases contain: renaming one
// leaves the old row unread. "cloud_sync_enabled" and "catalog_source" are also spelled out in
// SettingsStore and must change there too. The codec has to fit the type of the field, or the row
// does not compile.
constexpr SettingsKey keys[] = {
    stored<&S::catalogLanguage, TextCodec>("catalog_language"),
    stored<&S::preferredCurrency, TextCodec>("preferred_currency"),
    stored<&S::automaticIdentification, BooleanCodec>("automatic_identification"),
    stored<&S::recognitionConfidenceThreshold, RealCodec>("recognition_confidence_threshold"),
    stored<&S::scanImageRetention, CaseCodec<scanImageRetentionFromString>>("scan_image_retention"),
    stored<&S::showRecognitionDiagnostics, AlwaysOffCodec>("show_recognition_diagnostics"),
    stored<&S::useVisualCardMatching, BooleanCodec>("use_visual_card_matching"),
    stored<&S::useOCRMetadataMatching, BooleanCodec>("use_ocr_metadata_matching"),
    stored<&S::cameraFlash, BooleanCodec>("camera_flash"),
    retired("auto_capture"),
    retired("camera_auto_scan_enabled"),
    retired("camera_capture_delay"),
    stored<&S::automaticPriceRefresh, BooleanCodec>("automatic_price_refresh"),
    stored<&S::preferredPricingMarket, CaseCodec<preferredPricingMarketFromString>>("preferred_pricing_market"),
    stored<&S::downloadReferenceImages, BooleanCodec>("download_reference_images"),
    stored<&S::incrementDuplicateQuantity, BooleanCodec>("increment_duplicate_quantity"),
    stored<&S::defaultConditionCode, TextCodec>("default_condition_code"),
    stored<&S::defaultLanguageCode, TextCodec>("default_language_code"),
    stored<&S::defaultQuantity, IntegerCodec>("default_quantity"),
    stored<&S::defaultLocationID, TextCodec>("default_location_id"),
    stored<&S::addExistingBehavior, CaseCodec<addExistingBehaviorFromString>>("add_existing_behavior"),
    stored<&S::collectionViewStyle, CaseCodec<collectionViewStyleFromString>>("collection_view_style"),
    stored<&S::itemsPerPage, PageSizeCodec>("items_per_page"),
    stored<&S::hydrateCardDetailsDuringSync, BooleanCodec>("hydrate_card_details"),
    stored<&S::defaultCompletionMode, CaseCodec<completionModeFromString>>("default_completion_mode"),
    stored<&S::includePurchasePricesInExport, BooleanCodec>("include_purchase_prices_export"),
    stored<&S::includePersonalImagesInBackup, BooleanCodec>("include_personal_images_backup"),
    stored<&S::includeAnalyticsInBackup, BooleanCodec>("include_analytics_backup"),
    stored<&S::showAnalyticsValues, BooleanCodec>("show_analytics_values"),
    stored<&S::showCostBasis, BooleanCodec>("show_cost_basis"),
    stored<&S::duplicateKeepThreshold, IntegerCodec>("duplicate_keep_threshold"),
    stored<&S::cloudSyncEnabled, BooleanCodec>("cloud_sync_enabled"),
    stored<&S::syncPersonalImages, BooleanCodec>("sync_personal_images"),
    stored<&S::syncOnCellular, BooleanCodec>("sync_on_cellular"),
    stored<&S::conditionPhotoRetention, CaseCodec<conditionPhotoRetentionFromString>>("condition_photo_retention"),
    stored<&S::showCenteringMeasurements, BooleanCodec>("show_centering_measurements"),
    stored<&S::showDetailedDefects, BooleanCodec>("show_detailed_defects"),
    stored<&S::conditionSuggestionEnabled, BooleanCodec>("condition_suggestion_enabled"),
    stored<&S::conditionCameraFlash, CaseCodec<cameraFlashPreferenceFromString>>("condition_camera_flash"),
    stored<&S::auditAutoAdvance, BooleanCodec>("audit_auto_advance"),
    stored<&S::auditRequireConfirmation, BooleanCodec>("audit_require_confirmation"),
    stored<&S::httpQueryInspectorEnabled, AlwaysOffCodec>("http_query_inspector_enabled"),
    stored<&S::httpQueryInspectorAutoScroll, BooleanCodec>("http_query_inspector_auto_scroll"),
    stored<&S::showMemoryUsage, BooleanCodec>("show_memory_usage"),
    stored<&S::defaultCameraUniqueID, OptionalTextCodec>("default_camera_unique_id"),
    stored<&S::cameraResumeAfterScan, BooleanCodec>("camera_resume_after_scan"),
    stored<&S::lockCardAspect, BooleanCodec>("lock_card_aspect"),
    stored<&S::catalogSource, CatalogSourceCodec>("catalog_source"),
    stored<&S::catalogLocalSharingEnabled, BooleanCodec>("catalog_local_sharing_enabled"),
};

} // namespace

// The span points at a constant array with static storage, so callers may keep it for as long as
// the program runs.
std::span<const SettingsKey> settingsKeys()
{
    return keys;
}

} // namespace tessavane
