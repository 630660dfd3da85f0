/*
 * Checks how AppSettings is turned into key and text rows of the settings table and back. Tests
 * either plant single rows with setSetting and look at what loadSettings makes of them, or save a
 * whole AppSettings and inspect the raw rows. Two fixed tables, the key order and the rows for
 * everyFieldChanged(), pin the stored format, so a change to a key, an encoding or the write order
 * shows up here. A new setting needs an entry in both tables and in everyFieldChanged().
 */
#include "data/database/sqlite_database.h"
#include "data/stores/settings/settings_key.h"
#include "data/stores/settings/settings_store.h"
#include "support/test_environment.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace tessavane {
namespace {

// Every key in the order a save writes it; "-" marks the retired keys it deletes.
const std::vector<std::string> savedKeyOrder{"catalog_language",
                                             "preferred_currency",
                                             "automatic_identification",
                                             "recognition_confidence_threshold",
                                             "scan_image_retention",
                                             "show_recognition_diagnostics",
                                             "use_visual_card_matching",
                                             "use_ocr_metadata_matching",
                                             "camera_flash",
                                             "-auto_capture",
                                             "-camera_auto_scan_enabled",
                                             "-camera_capture_delay",
                                             "automatic_price_refresh",
                                             "preferred_pricing_market",
                                             "download_reference_images",
                                             "increment_duplicate_quantity",
                                             "default_condition_code",
                                             "default_language_code",
                                             "default_quantity",
                                             "default_location_id",
                                             "add_existing_behavior",
                                             "collection_view_style",
                                             "items_per_page",
                                             "hydrate_card_details",
                                             "default_completion_mode",
                                             "include_purchase_prices_export",
                                             "include_personal_images_backup",
                                             "include_analytics_backup",
                                             "show_analytics_values",
                                             "show_cost_basis",
                                             "duplicate_keep_threshold",
                                             "cloud_sync_enabled",
                                             "sync_personal_images",
                                             "sync_on_cellular",
                                             "condition_photo_retention",
                                             "show_centering_measurements",
                                             "show_detailed_defects",
                                             "condition_suggestion_enabled",
                                             "condition_camera_flash",
                                             "audit_auto_advance",
                                             "audit_require_confirmation",
                                             "http_query_inspector_enabled",
                                             "http_query_inspector_auto_scroll",
                                             "show_memory_usage",
                                             "default_camera_unique_id",
                                             "camera_resume_after_scan",
                                             "lock_card_aspect",
                                             "catalog_source",
                                             "catalog_local_sharing_enabled"};

// Builds the settings that everyFieldChangedRows describes, so the two must be changed together.
// The recognition diagnostics and query inspector switches are left at their defaults, because a
// load turns them off whatever was saved and a comparison after loading would otherwise fail.
AppSettings everyFieldChanged()
{
    AppSettings s;
    s.catalogLanguage = "fr";
    s.preferredCurrency = "EUR";
    s.automaticIdentification = false;
    // 0.8125 is 13/16, which binary floating point holds exactly, so the text form and the value
    // agree without rounding.
    s.recognitionConfidenceThreshold = 0.8125;
    s.cameraFlash = true;
    s.automaticPriceRefresh = true;
    s.preferredPricingMarket = PreferredPricingMarket::pricecharting;
    s.downloadReferenceImages = true;
    s.incrementDuplicateQuantity = false;
    s.defaultConditionCode = "damaged";
    s.defaultLanguageCode = "ja";
    // Negative quantities are kept as they are, so the sign has to survive the trip through text.
    s.defaultQuantity = -3;
    s.defaultLocationID = "loc-unknown";
    s.addExistingBehavior = AddExistingBehavior::alwaysCreateCopy;
    s.collectionViewStyle = CollectionViewStyle::list;
    // Has to be a page size that the settings accept. An unlisted one such as 40 would be saved as
    // 25 and the round trip would fail.
    s.itemsPerPage = 100;
    s.hydrateCardDetailsDuringSync = true;
    s.scanImageRetention = ScanImageRetention::unidentifiedOnly;
    s.useVisualCardMatching = false;
    s.useOCRMetadataMatching = false;
    s.defaultCompletionMode = CompletionMode::master;
    s.includePurchasePricesInExport = false;
    s.includePersonalImagesInBackup = false;
    s.includeAnalyticsInBackup = false;
    s.showAnalyticsValues = false;
    s.showCostBasis = false;
    // The largest signed 64-bit value, which would be damaged by any step through a double or a
    // 32-bit integer.
    s.duplicateKeepThreshold = 9223372036854775807;
    s.cloudSyncEnabled = true;
    s.syncPersonalImages = true;
    s.syncOnCellular = true;
    s.conditionPhotoRetention = ConditionPhotoRetention::acceptedOnly;
    s.showCenteringMeasurements = false;
    s.showDetailedDefects = false;
    s.conditionSuggestionEnabled = false;
    s.conditionCameraFlash = CameraFlashPreference::automatic;
    s.auditAutoAdvance = false;
    s.auditRequireConfirmation = false;
    s.httpQueryInspectorAutoScroll = false;
    s.showMemoryUsage = true;
    // Colons, dots, dashes and a space check that the identifier is stored verbatim.
    s.defaultCameraUniqueID = "usb-0000:00:14.0-1 Camera";
    s.cameraResumeAfterScan = false;
    s.lockCardAspect = false;
    // The stored text for this choice is "macOnly", not the enumerator's name; existing rows
    // depend on that spelling.
    s.catalogSource = CatalogSourcePreference::desktopOnly;
    s.catalogLocalSharingEnabled = false;
    return s;
}

// The rows a save of everyFieldChanged() has always written, key by key.
const std::map<std::string, std::string> everyFieldChangedRows{
    {"add_existing_behavior", "alwaysCreateCopy"},
    {"audit_auto_advance", "0"},
    {"audit_require_confirmation", "0"},
    {"automatic_identification", "0"},
    {"automatic_price_refresh", "1"},
    {"camera_flash", "1"},
    {"camera_resume_after_scan", "0"},
    {"catalog_language", "fr"},
    {"catalog_local_sharing_enabled", "0"},
    {"catalog_source", "macOnly"},
    {"cloud_sync_enabled", "1"},
    {"collection_view_style", "list"},
    {"condition_camera_flash", "auto"},
    {"condition_photo_retention", "acceptedOnly"},
    {"condition_suggestion_enabled", "0"},
    {"default_camera_unique_id", "usb-0000:00:14.0-1 Camera"},
    {"default_completion_mode", "master"},
    {"default_condition_code", "damaged"},
    {"default_language_code", "ja"},
    {"default_location_id", "loc-unknown"},
    {"default_quantity", "-3"},
    {"download_reference_images", "1"},
    {"duplicate_keep_threshold", "9223372036854775807"},
    {"http_query_inspector_auto_scroll", "0"},
    {"http_query_inspector_enabled", "0"},
    {"hydrate_card_details", "1"},
    {"include_analytics_backup", "0"},
    {"include_personal_images_backup", "0"},
    {"include_purchase_prices_export", "0"},
    {"increment_duplicate_quantity", "0"},
    {"items_per_page", "100"},
    {"lock_card_aspect", "0"},
    {"preferred_currency", "EUR"},
    {"preferred_pricing_market", "pricecharting"},
    {"recognition_confidence_threshold", "0.8125"},
    {"scan_image_retention", "unidentifiedOnly"},
    {"show_analytics_values", "0"},
    {"show_centering_measurements", "0"},
    {"show_cost_basis", "0"},
    {"show_detailed_defects", "0"},
    {"show_memory_usage", "1"},
    {"show_recognition_diagnostics", "0"},
    {"sync_on_cellular", "1"},
    {"sync_personal_images", "1"},
    {"use_ocr_metadata_matching", "0"},
    {"use_visual_card_matching", "0"},
};

// Gives each test its own database file in a temporary folder, with the schema in place and no
// settings rows, so tests can't see each other's values.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.open();
        database.ensureSchema("1.0.0");
    }

    // Returns the raw text of a row, before any of the parsing and fallback rules of loadSettings
    // apply. An absent row gives std::nullopt, which differs from a row holding an empty string.
    std::optional<std::string> stored(const std::string& key) { return SettingsStore(database).setting(key); }
    std::int64_t count(const std::string& sql) { return database.scalarInt(sql); }

    tessavane::testing::TemporaryDirectory folder;
    SQLiteDatabase database{folder / "catalog.sqlite"};
};

TEST_F(SettingsTest, EmptyTableLoadsTheDefaults)
{
    const auto loaded = SettingsStore(database).loadSettings();
    EXPECT_EQ(loaded, AppSettings{});
    // The comparison above would still pass if a default changed, since both sides would change
    // together. These literals pin the actual default values.
    EXPECT_EQ(loaded.recognitionConfidenceThreshold, 0.95);
    EXPECT_EQ(loaded.itemsPerPage, 25);
    EXPECT_EQ(loaded.defaultLocationID, "loc-main");
    EXPECT_EQ(loaded.scanImageRetention, ScanImageRetention::never);
    EXPECT_FALSE(loaded.defaultCameraUniqueID.has_value());
    // Loading from an empty table must not write the defaults into it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM settings;"), 0);
}

TEST_F(SettingsTest, StoredValuesAreReadByTheirRulesAndBadOnesKeepTheDefault)
{
    // Each case stores one row and lists the change it should make to the default settings; an
    // empty function means the text is rejected and the default stays. Integers may carry a sign,
    // so "+50" reads as 50, but "3.0", a lone "+" and a number too large for 64 bits are refused,
    // as are numbers with surrounding spaces. Booleans have no such fallback: "true" and "" read
    // as false even though automatic_identification defaults to true. Choices match by exact case,
    // so "Cardmarket" is refused.
    const struct {
        const char* key;
        const char* value;
        std::function<void(AppSettings&)> expected;
    } cases[] = {
        {"items_per_page", "75", [](AppSettings& s) { s.itemsPerPage = 75; }},
        {"items_per_page", "+50", [](AppSettings& s) { s.itemsPerPage = 50; }},
        {"items_per_page", "30", [](AppSettings&) {}},
        {"items_per_page", "abc", [](AppSettings&) {}},
        {"items_per_page", "-100", [](AppSettings&) {}},
        {"automatic_identification", "true", [](AppSettings& s) { s.automaticIdentification = false; }},
        {"automatic_identification", "", [](AppSettings& s) { s.automaticIdentification = false; }},
        {"camera_flash", "1", [](AppSettings& s) { s.cameraFlash = true; }},
        {"recognition_confidence_threshold", "0.8", [](AppSettings& s) { s.recognitionConfidenceThreshold = 0.8; }},
        {"recognition_confidence_threshold", "1e-1", [](AppSettings& s) { s.recognitionConfidenceThreshold = 0.1; }},
        {"recognition_confidence_threshold", " 0.8", [](AppSettings&) {}},
        {"recognition_confidence_threshold", "0.8 ", [](AppSettings&) {}},
        {"recognition_confidence_threshold", "", [](AppSettings&) {}},
        {"default_quantity", "-2", [](AppSettings& s) { s.defaultQuantity = -2; }},
        {"default_quantity", "3.0", [](AppSettings&) {}},
        {"default_quantity", "99999999999999999999", [](AppSettings&) {}},
        {"default_quantity", "+", [](AppSettings&) {}},
        {"duplicate_keep_threshold", " 4", [](AppSettings&) {}},
        {"preferred_pricing_market", "cardmarket",
         [](AppSettings& s) { s.preferredPricingMarket = PreferredPricingMarket::cardmarket; }},
        {"preferred_pricing_market", "Cardmarket", [](AppSettings&) {}},
        {"add_existing_behavior", "incrementWhenCompatible",
         [](AppSettings& s) { s.addExistingBehavior = AddExistingBehavior::incrementWhenCompatible; }},
        {"condition_camera_flash", "auto",
         [](AppSettings& s) { s.conditionCameraFlash = CameraFlashPreference::automatic; }},
        {"condition_photo_retention", "sometimes", [](AppSettings&) {}},
        {"show_recognition_diagnostics", "1", [](AppSettings&) {}},
        {"http_query_inspector_enabled", "1", [](AppSettings&) {}},
        {"default_camera_unique_id", "", [](AppSettings&) {}},
        {"default_camera_unique_id", "cam-7", [](AppSettings& s) { s.defaultCameraUniqueID = "cam-7"; }},
        {"catalog_language", "", [](AppSettings& s) { s.catalogLanguage = ""; }},
        {"default_location_id", "loc-x", [](AppSettings& s) { s.defaultLocationID = "loc-x"; }},
    };
    for (const auto& row : cases) {
        // Clears the row of the previous case, so that only the key under test can move the result
        // away from the defaults.
        database.execute("DELETE FROM settings;");
        SettingsStore(database).setSetting(row.key, row.value);
        AppSettings expected;
        row.expected(expected);
        // Comparing the whole object also proves that the key changes no field other than its own.
        // The streamed key and value identify the failing case.
        EXPECT_EQ(SettingsStore(database).loadSettings(), expected) << row.key << " = '" << row.value << "'";
    }
}

TEST_F(SettingsTest, CatalogSourceIsResolvedAndLegacyTextRewrittenDuringLoad)
{
    // The catalog source is the setting that a load may write back. Older names such as "tcgdex"
    // become "download", and " macOnly\n" is trimmed and stored again as "macOnly". Case counts,
    // so "MACONLY" is not recognised and falls back to "download".
    const struct {
        const char* value;
        CatalogSourcePreference expected;
        const char* rowAfterLoad;
    } cases[] = {
        {"tcgdex", CatalogSourcePreference::download, "download"},
        {"automatic", CatalogSourcePreference::download, "download"},
        {" macOnly\n", CatalogSourcePreference::desktopOnly, "macOnly"},
        {"macOnly", CatalogSourcePreference::desktopOnly, "macOnly"},
        {"download", CatalogSourcePreference::download, "download"},
        {"MACONLY", CatalogSourcePreference::download, "download"},
    };
    for (const auto& source : cases) {
        database.execute("DELETE FROM settings;");
        SettingsStore(database).setSetting("catalog_source", source.value);
        // Plants a timestamp that a real write would never produce, so a row that still holds it
        // afterwards was not written by the load.
        database.execute("UPDATE settings SET updated_at = 'old';");
        // This load has to run before the checks below, since it is what rewrites the row.
        EXPECT_EQ(SettingsStore(database).loadSettings().catalogSource, source.expected) << source.value;
        EXPECT_EQ(stored("catalog_source"), source.rowAfterLoad);
        // A row that already holds the resolved text must be left alone. "macOnly" keeps its old
        // timestamp and the count is 1, while "tcgdex" is rewritten and the count is 0.
        const bool rewritten = std::string(source.value) != source.rowAfterLoad;
        EXPECT_EQ(count("SELECT COUNT(*) FROM settings WHERE updated_at = 'old';"), rewritten ? 0 : 1) << source.value;
    }
}

TEST_F(SettingsTest, EveryFieldRoundTripsExceptTheDiagnosticsSwitches)
{
    auto settings = everyFieldChanged();
    // Both switches are turned on before the save to show that they are stored as "0" anyway and
    // come back off.
    settings.showRecognitionDiagnostics = true;
    settings.httpQueryInspectorEnabled = true;
    SettingsStore(database).saveSettings(settings);

    settings.showRecognitionDiagnostics = false;
    settings.httpQueryInspectorEnabled = false;
    EXPECT_EQ(SettingsStore(database).loadSettings(), settings);
    EXPECT_EQ(stored("show_recognition_diagnostics"), "0");
    EXPECT_EQ(stored("http_query_inspector_enabled"), "0");
    EXPECT_EQ(stored("recognition_confidence_threshold"), "0.8125");
    EXPECT_EQ(stored("condition_camera_flash"), "auto");
    EXPECT_EQ(stored("default_quantity"), "-3");

    // Saving the defaults over a full set of changed rows must leave nothing behind. The camera
    // identifier, for instance, is overwritten with an empty string, which loads as no camera.
    SettingsStore(database).saveSettings(AppSettings{});
    EXPECT_EQ(SettingsStore(database).loadSettings(), AppSettings{});
}

TEST_F(SettingsTest, SaveEncodesValuesByTheirStoredForm)
{
    // Each case changes the defaults, saves them and looks at one row. Thresholds always keep a
    // mark of being floating point: 1 is written as "1.0" and 0.00001 as "1e-05". A page size of
    // 40 is not an accepted one, so the save itself puts "25" in the row.
    const struct {
        std::function<void(AppSettings&)> change;
        const char* key;
        const char* stored;
    } cases[] = {
        {[](AppSettings&) {}, "recognition_confidence_threshold", "0.95"},
        {[](AppSettings& s) { s.recognitionConfidenceThreshold = 1; }, "recognition_confidence_threshold", "1.0"},
        {[](AppSettings& s) { s.recognitionConfidenceThreshold = 100000; }, "recognition_confidence_threshold",
         "100000.0"},
        {[](AppSettings& s) { s.recognitionConfidenceThreshold = 0.00001; }, "recognition_confidence_threshold",
         "1e-05"},
        {[](AppSettings& s) { s.itemsPerPage = 40; }, "items_per_page", "25"},
        {[](AppSettings& s) { s.itemsPerPage = 75; }, "items_per_page", "75"},
        {[](AppSettings&) {}, "default_camera_unique_id", ""},
        {[](AppSettings&) {}, "automatic_identification", "1"},
        {[](AppSettings&) {}, "camera_flash", "0"},
        {[](AppSettings&) {}, "add_existing_behavior", "ask"},
        {[](AppSettings& s) { s.catalogSource = CatalogSourcePreference::desktopOnly; }, "catalog_source", "macOnly"},
    };
    // The table isn't cleared between cases. Every save writes all current keys, so a value from
    // an earlier case is overwritten.
    for (const auto& encoding : cases) {
        AppSettings settings;
        encoding.change(settings);
        SettingsStore(database).saveSettings(settings);
        EXPECT_EQ(stored(encoding.key), encoding.stored) << encoding.key;
    }
}

TEST_F(SettingsTest, SaveWritesEveryKeyInOrderRemovesRetiredKeysAndRefreshesTimes)
{
    // The retired keys must exist beforehand, because a delete trigger fires only for rows that
    // are really removed.
    for (const auto* retired : {"auto_capture", "camera_auto_scan_enabled", "camera_capture_delay"}) {
        SettingsStore(database).setSetting(retired, "1");
    }
    // Records every insert and delete in sequence, with position counting up by itself and "-" put
    // before deleted keys to match savedKeyOrder. The triggers are created after the retired keys
    // are planted, so those inserts stay out of the log. Being temporary, they exist only on this
    // connection and must be used through the same database object.
    database.execute("CREATE TEMP TABLE writes (position INTEGER PRIMARY KEY, key TEXT);"
                     "CREATE TEMP TRIGGER log_insert AFTER INSERT ON main.settings BEGIN "
                     "INSERT INTO writes (key) VALUES (NEW.key); END;"
                     "CREATE TEMP TRIGGER log_delete AFTER DELETE ON main.settings BEGIN "
                     "INSERT INTO writes (key) VALUES ('-' || OLD.key); END;");
    SettingsStore(database).saveSettings(AppSettings{});
    const auto writes = database.query("SELECT key FROM writes ORDER BY position;", {},
                                       [](SQLiteStatement& row) { return row.string(0); });
    EXPECT_EQ(writes, savedKeyOrder);
    // The log holds 49 entries, of which three are deletions, so 46 rows remain.
    EXPECT_EQ(count("SELECT COUNT(*) FROM settings;"), 46);

    // The second save writes the same values again, yet every row must get a new time. A save that
    // skipped unchanged values would leave some of these old dates in place.
    database.execute("UPDATE settings SET updated_at = '2000-01-01T00:00:00.000Z';");
    SettingsStore(database).saveSettings(AppSettings{});
    EXPECT_EQ(count("SELECT COUNT(*) FROM settings WHERE updated_at = '2000-01-01T00:00:00.000Z';"), 0);
}

TEST_F(SettingsTest, FailedSaveLeavesStoredSettingsUntouched)
{
    // Fills the table first, for two reasons: there must be earlier values to preserve, and the
    // trigger below fires on updates, so the default_quantity row has to exist already.
    SettingsStore(database).saveSettings(everyFieldChanged());
    SettingsStore(database).setSetting("auto_capture", "1");
    // Makes the save fail midway. By the order in savedKeyOrder, keys such as catalog_language
    // have been written and auto_capture deleted before default_quantity is reached, so the test
    // passes only if that earlier work is rolled back.
    database.execute("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON main.settings WHEN NEW.key = 'default_quantity' "
                     "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END;");

    EXPECT_THROW(SettingsStore(database).saveSettings(AppSettings{}), SQLiteError);

    database.execute("DROP TRIGGER temp.refuse;");
    EXPECT_EQ(SettingsStore(database).loadSettings(), everyFieldChanged());
    // The deletion of the retired key has to be undone as well, not just the overwritten values.
    EXPECT_EQ(stored("auto_capture"), "1");
    // A transaction left open by the failed save would swallow later writes on this connection.
    EXPECT_EQ(database.transactionDepth(), 0);
}

TEST_F(SettingsTest, RowsWrittenByEarlierVersionsLoadTheSameAndSaveByteForByte)
{
    // The rows are planted one by one instead of through saveSettings, so reading is checked
    // against fixed text. If saving and loading changed in step, a plain round trip would not
    // notice.
    for (const auto& [key, value] : everyFieldChangedRows) {
        SettingsStore(database).setSetting(key, value);
    }
    EXPECT_EQ(SettingsStore(database).loadSettings(), everyFieldChanged());

    // Emptied so that the rows compared below come from the save alone.
    database.execute("DELETE FROM settings;");
    SettingsStore(database).saveSettings(everyFieldChanged());
    const auto rows = database.query("SELECT key, value FROM settings;", {},
                                     [](SQLiteStatement& row) { return std::pair(row.string(0), row.string(1)); });
    // The query gives no order, so the rows go into a map before the comparison. That comparison
    // also fails on a missing or an extra key.
    const std::map<std::string, std::string> saved(rows.begin(), rows.end());
    EXPECT_EQ(saved, everyFieldChangedRows);
}

TEST_F(SettingsTest, EveryKeyCarriesAFieldNoOtherKeyCarries)
{
    // Leaves out one key at a time and expects the load to differ. Without items_per_page, for
    // example, the page size comes back as 25 instead of 100. If the result were still equal, the
    // key would not be feeding any field, or another key would be filling the same one.
    for (const auto& entry : settingsKeys()) {
        // Retired keys and the switches saved as off hold nothing a load could miss.
        if (entry.encode(everyFieldChanged()) == entry.encode(AppSettings{})) {
            continue;
        }
        // Starts from an empty table, since the previous round stored the key that this round
        // leaves out.
        database.execute("DELETE FROM settings;");
        for (const auto& [key, value] : everyFieldChangedRows) {
            if (key != entry.key) {
                SettingsStore(database).setSetting(key, value);
            }
        }
        EXPECT_NE(SettingsStore(database).loadSettings(), everyFieldChanged()) << entry.key;
    }
}

TEST_F(SettingsTest, SingleKeysCanBeReadWrittenAndDeleted)
{
    EXPECT_FALSE(stored("anything").has_value());
    SettingsStore(database).setSetting("anything", "a");
    // Writing an existing key replaces its value instead of failing or adding a second row.
    SettingsStore(database).setSetting("anything", "b");
    EXPECT_EQ(stored("anything"), "b");
    SettingsStore(database).deleteSetting("anything");
    // After deletion the key reads as absent again, just as it did before it was first written.
    EXPECT_FALSE(stored("anything").has_value());
}

} // namespace
} // namespace tessavane
