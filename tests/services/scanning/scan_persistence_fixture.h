/*
 * Gives the scan persistence tests a service that works on a real SQLite file and a real image
 * folder, both below one temporary directory. Tests act through the service and then look past it,
 * reading rows with their own stores or SQL and files by path. The same database object is shared
 * by both sides, so a row or setting written by a test is what the service meets next. Builders
 * for pictures, candidates and recognition results supply the input.
 */
#pragma once

#include "data/database/sqlite_database.h"
#include "data/database/statement_values.h"
#include "data/stores/scanning/scan_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/support/catalog_fixture.h"
#include "foundation/errors/app_error.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/network/http_client.h"
#include "services/images/image_cache_manager.h"
#include "services/scanning/scan_persistence_service.h"
#include "support/encoded_pictures/encoded_pictures.h"
#include "support/test_environment.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

namespace tessavane::testing {

// A real database with the small catalog, a real image folder, and the service over both.
class ScanPersistenceFixture : public ::testing::Test {
public:
    using Bytes = ScanPersistenceService::Bytes;

    // The members below are already built when this runs. The schema has to exist before the
    // catalog rows can be inserted.
    ScanPersistenceFixture()
    {
        database->open();
        database->ensureSchema("1.0.0");
        fillSmallCatalog(*database);
    }

    std::filesystem::path root() const { return folder / "root"; }
    // An empty name gives the scan's folder itself, which tests use to ask whether the folder is
    // still there.
    std::filesystem::path scanFile(const ScanID& scan, const std::string& name) const
    {
        return root() / "Images/Scans" / scan.rawValue() / name;
    }
    bool hasScanFile(const ScanID& scan, const std::string& name) const
    {
        return std::filesystem::exists(scanFile(scan, name));
    }
    // Creates the scan's folder if needed, so a file can be placed without the service knowing of
    // it.
    void writeScanFile(const ScanID& scan, const std::string& name, std::string_view contents = "x")
    {
        std::filesystem::create_directories(scanFile(scan, name).parent_path());
        writeFile(scanFile(scan, name), contents);
    }

    // The size and shade make pictures that can be told apart. OpenCV takes rows before columns,
    // hence height first, and its colours are in blue, green, red order, so shade sets the green
    // part. The black rectangle is filled because its thickness is -1.
    static Bytes jpeg(int width, int height, int shade = 120)
    {
        cv::Mat image(height, width, CV_8UC3, cv::Scalar(40, shade, 200));
        cv::rectangle(image, cv::Point(width / 4, height / 4), cv::Point(width / 2, height / 2), cv::Scalar(0, 0, 0),
                      -1);
        return testing::jpegOf(image);
    }

    void setRetention(ScanImageRetention retention)
    {
        SettingsStore(*database).setSetting("scan_image_retention", toString(retention));
    }
    // Every later read of the settings fails.
    void breakSettings() { database->execute("ALTER TABLE settings RENAME TO settings_away;"); }
    // Has to follow breakSettings before a setting is written again, as the table has no usable
    // name until then.
    void restoreSettings() { database->execute("ALTER TABLE settings_away RENAME TO settings;"); }

    std::int64_t count(const std::string& sql) { return database->scalarInt(sql); }
    std::optional<ScanHistoryRecord> stored(const ScanID& id) { return ScanStore(*database).scanRecord(id); }
    std::vector<ScanCandidateRecord> storedCandidates(const ScanID& id)
    {
        return ScanStore(*database).scanCandidates(id);
    }
    // The row's identifier is derived from the scan and the kind, so one lookup by id is enough.
    bool hasImageRow(const ScanID& scan, ImageKind kind)
    {
        return database->scalarInt("SELECT COUNT(*) FROM card_images WHERE id = ?;",
                                   bindValues(ScanPersistenceService::scanImageID(scan, kind))) == 1;
    }

    // All three scores get the same number, and the card's identifier doubles as its name.
    static CardRecognitionCandidate candidate(const char* card, double score)
    {
        CardRecognitionCandidate value;
        value.cardID = CardID(card);
        value.cardName = card;
        value.score = score;
        value.finalScore = score;
        value.confidence = score;
        return value;
    }
    // The three pictures differ in size and shade, so a mix-up between them would show in the
    // bytes.
    CardRecognitionResult result(std::vector<CardRecognitionCandidate> candidates = {})
    {
        CardRecognitionResult value;
        value.normalizedImage.originalData = jpeg(300, 420, 60);
        value.normalizedImage.normalizedData = jpeg(250, 350, 90);
        value.normalizedImage.ocrData = jpeg(500, 700, 150);
        value.ocr.combinedText = "Pikachu 60 HP";
        value.ocr.averageConfidence = 0.8;
        value.candidates = std::move(candidates);
        // Reads the moved-to list, since the parameter is spent by now. The first candidate sets
        // the confidence, and an empty list gives 0.
        value.confidence = value.candidates.empty() ? 0 : value.candidates.front().confidence;
        value.topCandidateMargin = 0.25;
        return value;
    }

    // Members are built in this order, and each needs those above it: the folder, the database
    // file in it, the image root, the cache over that root, and last the service. Destruction runs
    // the other way, so the folder outlives its users.
    TemporaryDirectory folder;
    std::shared_ptr<SQLiteDatabase> database = std::make_shared<SQLiteDatabase>(folder / "main.sqlite");
    // Done as an initializer so that the directory exists before the image cache is created on it.
    bool rootMade = std::filesystem::create_directories(folder / "root");
    std::shared_ptr<ImageCacheManager> imageCache = ImageCacheManager::create(
        {.rootURL = folder / "root",
         .client = std::make_shared<HTTPClient>(std::make_shared<CurlHTTPTransport>(), std::chrono::milliseconds(0))});
    ScanPersistenceService service{database, imageCache};
};

} // namespace tessavane::testing
