#include "data/stores/settings/settings_store.h"
#include "foundation/time/iso8601.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace tessavane {
namespace {

// Keys written by earlier versions that nothing reads any more; every save removes them.
constexpr std::string_view retiredKeys[] = {"auto_capture", "camera_auto_scan_enabled", "camera_capture_delay"};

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
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Shortest text that reads back as the same double; integral values keep one decimal place ("1.0"). Like the
// stored texts of earlier versions, plain notation from 1e-4 up to 2^53 and exponent notation outside.
std::string realText(double value)
{
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 9007199254740992.0);
    char buffer[512];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                            plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (text.find_first_of(".eEnN") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string booleanText(bool value)
{
    return value ? "1" : "0";
}

class SettingsReader {
public:
    explicit SettingsReader(SQLiteDatabase& database)
        : m_database(database)
    {
    }

    void readText(std::string_view key, std::string& field)
    {
        if (auto value = SettingsStore(m_database).setting(key)) {
            field = std::move(*value);
        }
    }
    void readBoolean(std::string_view key, bool& field)
    {
        if (const auto value = SettingsStore(m_database).setting(key)) {
            field = *value == "1";
        }
    }
    void readInteger(std::string_view key, std::int64_t& field)
    {
        if (const auto value = SettingsStore(m_database).setting(key)) {
            field = storedInteger(*value).value_or(field);
        }
    }
    void readReal(std::string_view key, double& field)
    {
        if (const auto value = SettingsStore(m_database).setting(key)) {
            field = storedReal(*value).value_or(field);
        }
    }
    template <typename Enumeration, typename Parse> void readCase(std::string_view key, Enumeration& field, Parse parse)
    {
        if (const auto value = SettingsStore(m_database).setting(key)) {
            field = parse(*value).value_or(field);
        }
    }

private:
    SQLiteDatabase& m_database;
};

} // namespace

std::optional<std::string> SettingsStore::setting(std::string_view key)
{
    return m_db.queryOne(
        "SELECT value FROM settings WHERE key = ?;", [&](SQLiteStatement& statement) { statement.bind(key, 1); },
        [](SQLiteStatement& row) { return row.string(0); });
}

void SettingsStore::setSetting(std::string_view value, std::string_view key)
{
    m_db.run("INSERT INTO settings (key, value, updated_at) VALUES (?, ?, ?) ON CONFLICT(key) DO UPDATE SET value = "
             "excluded.value, updated_at = excluded.updated_at;",
             [&](SQLiteStatement& statement) {
                 statement.bind(key, 1);
                 statement.bind(value, 2);
                 statement.bind(std::string_view(ISO8601::nowString()), 3);
             });
}

void SettingsStore::deleteSetting(std::string_view key)
{
    m_db.run("DELETE FROM settings WHERE key = ?;", [&](SQLiteStatement& statement) { statement.bind(key, 1); });
}

AppSettings SettingsStore::loadSettings()
{
    auto access = m_db.exclusiveAccess();
    AppSettings s;
    SettingsReader reader(m_db);
    reader.readText("catalog_language", s.catalogLanguage);
    reader.readText("preferred_currency", s.preferredCurrency);
    reader.readBoolean("automatic_identification", s.automaticIdentification);
    reader.readReal("recognition_confidence_threshold", s.recognitionConfidenceThreshold);
    reader.readBoolean("camera_flash", s.cameraFlash);
    reader.readBoolean("automatic_price_refresh", s.automaticPriceRefresh);
    reader.readCase("preferred_pricing_market", s.preferredPricingMarket, preferredPricingMarketFromString);
    reader.readBoolean("download_reference_images", s.downloadReferenceImages);
    reader.readBoolean("increment_duplicate_quantity", s.incrementDuplicateQuantity);
    reader.readText("default_condition_code", s.defaultConditionCode);
    reader.readText("default_language_code", s.defaultLanguageCode);
    reader.readInteger("default_quantity", s.defaultQuantity);
    reader.readText("default_location_id", s.defaultLocationID);
    reader.readCase("add_existing_behavior", s.addExistingBehavior, addExistingBehaviorFromString);
    reader.readCase("collection_view_style", s.collectionViewStyle, collectionViewStyleFromString);
    reader.readInteger("items_per_page", s.itemsPerPage);
    s.itemsPerPage = AppSettings::allowedItemsPerPage(s.itemsPerPage);
    reader.readBoolean("hydrate_card_details", s.hydrateCardDetailsDuringSync);
    reader.readCase("scan_image_retention", s.scanImageRetention, scanImageRetentionFromString);
    reader.readBoolean("show_recognition_diagnostics", s.showRecognitionDiagnostics);
    reader.readBoolean("use_visual_card_matching", s.useVisualCardMatching);
    reader.readBoolean("use_ocr_metadata_matching", s.useOCRMetadataMatching);
    reader.readCase("default_completion_mode", s.defaultCompletionMode, completionModeFromString);
    reader.readBoolean("include_purchase_prices_export", s.includePurchasePricesInExport);
    reader.readBoolean("include_personal_images_backup", s.includePersonalImagesInBackup);
    reader.readBoolean("include_analytics_backup", s.includeAnalyticsInBackup);
    reader.readBoolean("show_analytics_values", s.showAnalyticsValues);
    reader.readBoolean("show_cost_basis", s.showCostBasis);
    reader.readInteger("duplicate_keep_threshold", s.duplicateKeepThreshold);
    reader.readBoolean("cloud_sync_enabled", s.cloudSyncEnabled);
    reader.readBoolean("sync_personal_images", s.syncPersonalImages);
    reader.readBoolean("sync_on_cellular", s.syncOnCellular);
    reader.readCase("condition_photo_retention", s.conditionPhotoRetention, conditionPhotoRetentionFromString);
    reader.readBoolean("show_centering_measurements", s.showCenteringMeasurements);
    reader.readBoolean("show_detailed_defects", s.showDetailedDefects);
    reader.readBoolean("condition_suggestion_enabled", s.conditionSuggestionEnabled);
    reader.readCase("condition_camera_flash", s.conditionCameraFlash, cameraFlashPreferenceFromString);
    reader.readBoolean("audit_auto_advance", s.auditAutoAdvance);
    reader.readBoolean("audit_require_confirmation", s.auditRequireConfirmation);
    reader.readBoolean("http_query_inspector_enabled", s.httpQueryInspectorEnabled);
    reader.readBoolean("http_query_inspector_auto_scroll", s.httpQueryInspectorAutoScroll);
    reader.readBoolean("show_memory_usage", s.showMemoryUsage);
    if (auto camera = setting("default_camera_unique_id")) {
        s.defaultCameraUniqueID = camera->empty() ? std::nullopt : std::optional(std::move(*camera));
    }
    reader.readBoolean("camera_resume_after_scan", s.cameraResumeAfterScan);
    reader.readBoolean("lock_card_aspect", s.lockCardAspect);
    if (const auto stored = setting("catalog_source")) {
        s.catalogSource = resolvedCatalogSourcePreference(*stored);
        const auto canonical = toString(s.catalogSource);
        // Legacy values ("automatic", "tcgdex") and padded text are rewritten once, here.
        if (canonical != *stored) {
            setSetting(canonical, "catalog_source");
        }
    }
    reader.readBoolean("catalog_local_sharing_enabled", s.catalogLocalSharingEnabled);
    s.showRecognitionDiagnostics = false;
    s.httpQueryInspectorEnabled = false;
    return s;
}

void SettingsStore::saveSettings(const AppSettings& s)
{
    const auto write = [this](std::string_view key, std::string_view value) { setSetting(value, key); };
    m_db.transaction([&] {
        write("catalog_language", s.catalogLanguage);
        write("preferred_currency", s.preferredCurrency);
        write("automatic_identification", booleanText(s.automaticIdentification));
        write("recognition_confidence_threshold", realText(s.recognitionConfidenceThreshold));
        write("scan_image_retention", toString(s.scanImageRetention));
        write("show_recognition_diagnostics", "0");
        write("use_visual_card_matching", booleanText(s.useVisualCardMatching));
        write("use_ocr_metadata_matching", booleanText(s.useOCRMetadataMatching));
        write("camera_flash", booleanText(s.cameraFlash));
        for (const auto key : retiredKeys) {
            deleteSetting(key);
        }
        write("automatic_price_refresh", booleanText(s.automaticPriceRefresh));
        write("preferred_pricing_market", toString(s.preferredPricingMarket));
        write("download_reference_images", booleanText(s.downloadReferenceImages));
        write("increment_duplicate_quantity", booleanText(s.incrementDuplicateQuantity));
        write("default_condition_code", s.defaultConditionCode);
        write("default_language_code", s.defaultLanguageCode);
        write("default_quantity", std::to_string(s.defaultQuantity));
        write("default_location_id", s.defaultLocationID);
        write("add_existing_behavior", toString(s.addExistingBehavior));
        write("collection_view_style", toString(s.collectionViewStyle));
        write("items_per_page", std::to_string(AppSettings::allowedItemsPerPage(s.itemsPerPage)));
        write("hydrate_card_details", booleanText(s.hydrateCardDetailsDuringSync));
        write("default_completion_mode", toString(s.defaultCompletionMode));
        write("include_purchase_prices_export", booleanText(s.includePurchasePricesInExport));
        write("include_personal_images_backup", booleanText(s.includePersonalImagesInBackup));
        write("include_analytics_backup", booleanText(s.includeAnalyticsInBackup));
        write("show_analytics_values", booleanText(s.showAnalyticsValues));
        write("show_cost_basis", booleanText(s.showCostBasis));
        write("duplicate_keep_threshold", std::to_string(s.duplicateKeepThreshold));
        write("cloud_sync_enabled", booleanText(s.cloudSyncEnabled));
        write("sync_personal_images", booleanText(s.syncPersonalImages));
        write("sync_on_cellular", booleanText(s.syncOnCellular));
        write("condition_photo_retention", toString(s.conditionPhotoRetention));
        write("show_centering_measurements", booleanText(s.showCenteringMeasurements));
        write("show_detailed_defects", booleanText(s.showDetailedDefects));
        write("condition_suggestion_enabled", booleanText(s.conditionSuggestionEnabled));
        write("condition_camera_flash", toString(s.conditionCameraFlash));
        write("audit_auto_advance", booleanText(s.auditAutoAdvance));
        write("audit_require_confirmation", booleanText(s.auditRequireConfirmation));
        write("http_query_inspector_enabled", "0");
        write("http_query_inspector_auto_scroll", booleanText(s.httpQueryInspectorAutoScroll));
        write("show_memory_usage", booleanText(s.showMemoryUsage));
        write("default_camera_unique_id", s.defaultCameraUniqueID.value_or(std::string()));
        write("camera_resume_after_scan", booleanText(s.cameraResumeAfterScan));
        write("lock_card_aspect", booleanText(s.lockCardAspect));
        write("catalog_source", toString(s.catalogSource));
        write("catalog_local_sharing_enabled", booleanText(s.catalogLocalSharingEnabled));
    });
}

} // namespace tessavane
