/*
 * Checks the collection import from file bytes to stored rows, using a small fixture catalog. A
 * test writes a text into a temporary folder, parses it into a preview that holds matched rows,
 * reasons and remarks, and then commits that preview under a collision policy. Parsing alone shows
 * how rows are matched; committing shows what reaches the copies, stacks, search rows, activity,
 * outbox and import sessions. The fixture's snapshots turn the stored state into sorted text, so
 * that a round trip, a refused file or a failed commit can be compared with what was there before.
 */
#include "data/database/collection_test_support.h"
#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/notifications/notification_names.h"
#include "foundation/time/iso8601.h"
#include "models/collection/collection_location.h"
#include "models/portability/collection_csv.h"
#include "models/portability/collection_import_reader.h"
#include "services/portability/collection_export_service.h"
#include "services/portability/collection_import_service.h"
#include "support/file_size_limit.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// Fixture for all the import tests. It counts change announcements from construction on, so a test
// that checks them has to reset or remember m_changeCount first.
class CollectionImportServiceTest : public testing::EmptyCollectionFixture {
protected:
    CollectionImportServiceTest()
    {
        m_changes = m_notifications.addObserver(NotificationName::collectionDidChange,
                                                [this](const Notification&) { ++m_changeCount; });
    }

    // Builds a new service on every call, so whatever ties a commit to its preview has to live in
    // the preview or the database and not in the service object.
    CollectionImportService service() { return CollectionImportService(db(), m_notifications); }

    std::filesystem::path write(const std::string& name, const std::string& contents)
    {
        const auto file = m_folder.path() / name;
        // The temporary stream closes at the end of this statement, so the path returned names a
        // finished file. Binary mode matters to the tests whose texts hold CRLF, NUL or bytes of
        // another encoding.
        std::ofstream(file, std::ios::binary) << contents;
        return file;
    }

    // Writes and parses without committing, for tests that look at matching, or that keep the
    // preview to commit it later or twice.
    ImportPreview preview(const std::string& name, const std::string& contents,
                          ImportCollisionPolicy policy = ImportCollisionPolicy::addAsNew)
    {
        return service().parse(write(name, contents), name, policy);
    }

    ImportResult importText(const std::string& name, const std::string& contents,
                            ImportCollisionPolicy policy = ImportCollisionPolicy::addAsNew)
    {
        // The one policy goes to both steps here. A test that wants them to differ has to call
        // preview and commit itself.
        return service().commit(preview(name, contents, policy), policy);
    }

    // Every copy as a line of what an import must give back, in a fixed order.
    std::vector<std::string> collectionLines()
    {
        // A line reads like card.tcgdex.base1-4|holo|1000|0|-|-|loc-main|-|1234.5. In SQLite,
        // joining text with NULL gives NULL, so every column that may be empty is wrapped in
        // IFNULL; without it one missing note would blank the whole line. The left joins keep
        // copies that have no variant or grading company.
        return db().query(
            "SELECT ci.card_id || '|' || IFNULL(cv.provider_variant_key, '-') || '|' || ci.quantity || '|' || "
            "ci.is_graded || '|' || IFNULL(gc.code, '-') || '|' || IFNULL(ci.grade, '-') || '|' || "
            "IFNULL(ci.location_id, '-') || '|' || IFNULL(ci.notes, '-') || '|' || IFNULL(ci.purchase_price, '-') "
            "FROM collection_items ci LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id "
            "LEFT JOIN grading_companies gc ON gc.id = ci.grading_company_id ORDER BY 1;",
            {}, [](SQLiteStatement& row) { return row.string(0); });
    }

    // What must stay the same when an import is refused or rolled back. Rows and copies are kept
    // apart because a merge raises the quantity without adding a row: one row of quantity 4 counts
    // as 1 row and 4 copies.
    struct Footprint {
        std::int64_t rows = 0;
        std::int64_t copies = 0;
        std::int64_t outbox = 0;
        // Name and definition of each schema entry, so an index that was dropped and not created
        // again makes two footprints unequal.
        std::vector<std::string> schema;
        friend bool operator==(const Footprint&, const Footprint&) = default;
    };
    Footprint footprint()
    {
        // SUM over no rows is NULL, hence the fallback to 0. The sql column is NULL for the
        // indexes SQLite makes by itself, and without IFNULL those entries would read as NULL
        // instead of showing their names.
        return {count("collection_items"), db().scalarInt("SELECT IFNULL(SUM(quantity), 0) FROM collection_items;"),
                count("sync_outbox"),
                db().query("SELECT name || ' ' || IFNULL(sql, '') FROM sqlite_master ORDER BY name;", {},
                           [](SQLiteStatement& row) { return row.string(0); })};
    }

    void addFixtureCollection()
    {
        // The shelf is inserted before the binder that names it as parent.
        db().execute(R"(
INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, layout_columns, layout_rows)
VALUES ('shelf', NULL, 'Shelf', 'case', 1, 3, 3), ('binder', 'shelf', 'Binder 2', 'binder', 1, 3, 3);)");
        auto holo = makeItem("a", Keys::charizard);
        holo.cardVariantID = CardVariantID("card.tcgdex.base1-4.variant.holo");
        holo.quantity = 2;
        holo.locationID = LocationID("binder");
        holo.notes = "line one\nline two, \"quoted\"";
        // Works out to 12.5 in Decimal, so the price has a fractional part to carry through the
        // files.
        holo.purchasePrice = Decimal(125) * Decimal::fromDouble(0.1);
        insert(holo);
        auto graded = makeItem("b", Keys::charizard, 1);
        graded.isGraded = true;
        // Dereferences the query's result, so the fixture catalog has to contain a company with
        // the code psa.
        graded.gradingCompanyID = GradingCompanyID(*text("SELECT id FROM grading_companies WHERE code = 'psa';"));
        graded.grade = "10";
        graded.locationID = LocationID("shelf");
        insert(graded);
        auto reverse = makeItem("c", Keys::pikachuScarletViolet, 2);
        reverse.cardVariantID = CardVariantID("card.tcgdex.sv01-062.variant.reverse");
        reverse.quantity = 3;
        // Text that starts with an equals sign has to come back with the same characters, although
        // a spreadsheet would read it as a formula.
        reverse.notes = "=cmd";
        reverse.locationID = CollectionLocation::mainID;
        insert(reverse);
    }

    void clearCollection()
    {
        // Leaves the locations and the import sessions in place. Tests that need the locations
        // gone as well call emptyTheProfile.
        db().execute("DELETE FROM collection_items; DELETE FROM collection_fts; DELETE FROM sync_outbox;");
    }

    // Nested custom locations, a name in another script, copies without a location and in the main one, notes that
    // need CSV quoting, prices and a purchase date.
    void addRoundTripCollection()
    {
        db().execute(R"(
INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, layout_columns, layout_rows) VALUES
    ('shelf', NULL, 'Shelf', 'case', 1, 3, 3), ('binder', 'shelf', 'Binder 2', 'binder', 1, 3, 3),
    ('page', 'binder', '棚 ページ, "3"', 'page', 1, 3, 3), ('box', NULL, 'Trade Box', 'box', 2, 3, 3);)");
        auto holo = makeItem("a", Keys::charizard, 5);
        holo.cardVariantID = CardVariantID("card.tcgdex.base1-4.variant.holo");
        holo.quantity = 2;
        holo.locationID = LocationID("page");
        // Mixes a bare line feed with CRLF inside one note, so a reader that normalised line
        // endings would be noticed.
        holo.notes = "line one\nline two, \"quoted\"\r\nthird";
        holo.purchasePrice = Decimal(125) * Decimal::fromDouble(0.1);
        holo.purchaseCurrency = "EUR";
        holo.acquiredAt = ISO8601::date(std::optional<std::string>("2021-06-30"));
        holo.conditionID = ConditionID("cond-near-mint");
        insert(holo);
        auto loose = makeItem("b", Keys::pikachuBase, 4);
        // This copy gets no location, and it is the one the round trip expects to find with a NULL
        // location_id afterwards.
        loose.notes = "ピカチュウ、二枚目";
        loose.isForTrade = true;
        insert(loose);
        auto main = makeItem("c", Keys::pikachuScarletViolet, 3);
        main.cardVariantID = CardVariantID("card.tcgdex.sv01-062.variant.reverse");
        // Set explicitly, so that being in the main location and having no location are told apart
        // after the import.
        main.locationID = CollectionLocation::mainID;
        main.conditionID = ConditionID("cond-lightly-played");
        insert(main);
        auto boxed = makeItem("d", Keys::raichu, 2);
        boxed.locationID = LocationID("box");
        boxed.isForSale = true;
        boxed.askingPrice = Decimal(7);
        insert(boxed);
    }

    // What a second profile starts from: the same catalog, no copies and only the fixed locations.
    void emptyTheProfile()
    {
        clearCollection();
        // Runs after the copies are gone, so no copy is left pointing at a deleted location.
        db().execute("DELETE FROM collection_locations WHERE id NOT IN ('loc-main', 'loc-unknown');");
    }

    // The whole-collection export as compared: its rows and locations, each in a fixed order, the moment of the
    // export left out.
    struct ExportImage {
        std::vector<std::string> items;
        std::vector<std::string> locations;
        friend bool operator==(const ExportImage&, const ExportImage&) = default;
    };
    ExportImage exportImage()
    {
        const auto document =
            CollectionExportService(db()).document(CollectionExportMode::fullCollection(), true, true, "1.0.0");
        const auto json = nlohmann::json::parse(CollectionExportService::jsonData(document));
        ExportImage image;
        // Each element is dumped to a string with its keys in sorted order. Comparing strings
        // covers every exported field, including ones added later, without listing them here.
        for (const auto& item : json["collectionItems"]) {
            image.items.push_back(item.dump());
        }
        for (const auto& location : json["locations"]) {
            image.locations.push_back(location.dump());
        }
        std::sort(image.items.begin(), image.items.end());
        std::sort(image.locations.begin(), image.locations.end());
        return image;
    }

    // The rows of the CSV export, each a list of cells, in a fixed order.
    std::vector<std::vector<std::string>> csvRows()
    {
        const auto document =
            CollectionExportService(db()).document(CollectionExportMode::fullCollection(), true, true, "1.0.0");
        // Parsing into cells before sorting keeps a note with line breaks together; sorting the
        // text line by line would tear it apart. The header takes part in the sort on both sides
        // of a comparison.
        auto rows = CollectionCSV::parse(
            CollectionExportService::csv(CollectionExportMode::fullCollection(), document.collectionItems));
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    testing::TemporaryDirectory m_folder;
    NotificationCenter m_notifications;
    NotificationCenter::Token m_changes = 0;
    // Raised by the observer registered in the constructor, once for each collectionDidChange.
    int m_changeCount = 0;
};

TEST_F(CollectionImportServiceTest, JSONAndCSVExportsComeBackWhole)
{
    addFixtureCollection();
    const auto original = collectionLines();
    ASSERT_EQ(original.size(), 3u);
    const auto document =
        CollectionExportService(db()).document(CollectionExportMode::fullCollection(), true, true, "1.0.0");
    // Both texts are made while the collection still exists, since the loop below deletes it
    // before each import.
    const auto json = CollectionExportService::jsonData(document);
    const auto csv = CollectionExportService::csv(CollectionExportMode::fullCollection(), document.collectionItems);

    // The upper-case extension is deliberate: the format recorded for the session must still be
    // csv.
    for (const auto& [name, contents] :
         {std::pair{std::string("back.json"), json}, std::pair{std::string("back.CSV"), csv}}) {
        clearCollection();
        // Inserting the fixture or the previous pass may have announced changes already, so the
        // count starts again for each import.
        m_changeCount = 0;
        const auto result = importText(name, contents);
        EXPECT_EQ(result.imported, 3) << name;
        EXPECT_EQ(result.failed + result.skipped + result.needsReview, 0) << name;
        // The locations were not deleted, so the CSV pass, which has only paths to go by, must
        // find the existing binder and shelf and give the same location ids as before.
        EXPECT_EQ(collectionLines(), original) << name;
        EXPECT_EQ(m_changeCount, 1) << "announced once, after the commit";
        EXPECT_EQ(text("SELECT format FROM import_sessions ORDER BY created_at DESC LIMIT 1;"),
                  name.ends_with(".json") ? "json" : "csv");
    }
}

TEST_F(CollectionImportServiceTest, AnExportImportedIntoAnEmptyProfileExportsTheSameAgain)
{
    addRoundTripCollection();
    // Both images are taken before anything is deleted. The JSON import is held to the full image
    // and the CSV import to the rows of the CSV export.
    const auto before = exportImage();
    const auto csvBefore = csvRows();
    ASSERT_EQ(before.items.size(), 4u);
    const auto document =
        CollectionExportService(db()).document(CollectionExportMode::fullCollection(), true, true, "1.0.0");
    const auto json = CollectionExportService::jsonData(document);
    const auto csv = CollectionExportService::csv(CollectionExportMode::fullCollection(), document.collectionItems);

    emptyTheProfile();
    auto result = importText("whole.json", json, ImportCollisionPolicy::incrementCompatible);
    EXPECT_EQ(result.imported, 4);
    EXPECT_TRUE(result.issues.empty());
    EXPECT_EQ(exportImage(), before) << "the document's locations keep their ids";
    EXPECT_EQ(count("collection_items", "location_id IS NULL"), 1) << "the unlocated copy stays unlocated";

    // Also removes the locations the JSON import has just made, so the CSV import cannot lean on
    // them.
    emptyTheProfile();
    result = importText("whole.csv", csv, ImportCollisionPolicy::incrementCompatible);
    EXPECT_EQ(result.imported, 4);
    EXPECT_TRUE(result.issues.empty());
    EXPECT_EQ(csvRows(), csvBefore);
    // CSV carries paths, not ids: the locations are made again under new ids.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(name, '|') FROM (SELECT name FROM collection_locations WHERE id NOT IN "
                   "('loc-main', 'loc-unknown') ORDER BY name);"),
              "Binder 2|Shelf|Trade Box|棚 ページ, \"3\"");
    EXPECT_EQ(count("collection_items", "location_id IS NULL"), 1);
}

TEST_F(CollectionImportServiceTest, ACopyWhoseLocationCannotBeMadeOutFailsWithItsReason)
{
    // Left without its closing brace, so that each of the four uses below can append its own
    // location fields and then close the object.
    const std::string item = R"({"cardName":"Charizard","setName":"Base Set","seriesName":"Base","quantity":1,)"
                             R"("isGraded":false,"isFavorite":false,"isForTrade":false,"isForSale":false,)"
                             R"("internalCardID":"card.tcgdex.base1-4")";
    // Four copies of one card that differ only in location. The first names a listed location
    // whose parent is absent from the list, the second an id listed nowhere and without a path,
    // the third a listed box, and the fourth only a path.
    const std::string document =
        R"({"format":"tessavane-collection","version":1,"format_version":1,"exportedAt":"x","appVersion":"1",)"
        R"("collectionItems":[)" +
        item + R"(,"locationID":"orphan","locationPath":"Gone > Orphan"},)" + item + R"(,"locationID":"nowhere"},)" +
        item + R"(,"locationID":"kept","locationPath":"Kept"},)" + item +
        R"(,"locationPath":"Shelf > Binder 2"}],"locations":[)"
        R"({"id":"orphan","parentID":"gone","name":"Orphan","kind":"binder","path":"Gone > Orphan"},)"
        R"({"id":"kept","name":"Kept","kind":"box","path":"Kept"}],"wishlist":[]})";
    // The default policy adds every row as new, so the two good copies of the same card do not
    // merge and are counted separately.
    const auto result = importText("locations.json", document);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.failed, 2);
    ASSERT_EQ(result.issues.size(), 2u);
    EXPECT_EQ(result.issues[0].rowID, "row-0");
    EXPECT_TRUE(result.issues[0].reason.starts_with("location-unresolved")) << result.issues[0].reason;
    EXPECT_EQ(result.issues[1].reason, "unknown-location: nowhere");
    EXPECT_TRUE(result.issues[1].failed);
    // The issues are stored with the import as well as returned in its result.
    EXPECT_EQ(count("import_issues"), 2);
    // A listed location is created under the id and kind the document gives it, unlike one made
    // from a path.
    EXPECT_EQ(text("SELECT kind FROM collection_locations WHERE id = 'kept';"), "box");
    EXPECT_EQ(text("SELECT l.name FROM collection_items ci JOIN collection_locations l ON l.id = ci.location_id "
                   "JOIN collection_locations p ON p.id = l.parent_id WHERE p.name = 'Shelf';"),
              "Binder 2")
        << "a path that names no location is made level by level";
}

TEST_F(CollectionImportServiceTest, ACollectorsCSVKeepsEveryConditionAndListsTheRowsItCannotMatch)
{
    // Opens with a UTF-8 byte order mark, which must not become part of the first column name. The
    // rows vary one thing at a time: a misspelt name, a set in lower case or by its code, a number
    // with a total or leading zeros, and conditions as words or abbreviations.
    const std::string csv = "\xEF\xBB\xBFName,Set,Number,Quantity,Condition\n"
                            "Charizard,Base Set,4,1,Near Mint\n"
                            "Pikachu,Base Set,58/102,2,NM\n"
                            "Pikachuu,base set,58,1,near mint\n"
                            "Raichu,BS,14,1,Lightly Played\n"
                            "Raichu,Base Set,14/102,1,LP\n"
                            "Raichu,Base Set,014,1,Excellent\n"
                            "Charizard,Base Set,4,1,Mint\n"
                            "Charizard,Base Set,4,1,damaged\n"
                            "Charizard,Base Set,4,1,DMG\n"
                            "Pikachu,Scarlet & Violet,62/198,1,MP\n"
                            "Pikachu,Base Set,58,1,Heavily Played\n"
                            "Pikachu,Base Set,58,1,hp\n"
                            "Mewtwo,Base Set,10,1,NM\n"
                            "Blastoise,Base Set,58,1,NM\n"
                            "Charizard,Base Set,4,1,Gem Mint\n";
    const auto result = importText("other-tool.csv", csv);
    // Counts rows and not copies: the second row has quantity 2, so these 12 rows bring in 13
    // copies.
    EXPECT_EQ(result.imported, 12);
    EXPECT_EQ(result.needsReview, 3);
    EXPECT_EQ(count("collection_items", "condition_id IS NULL"), 0) << "no condition is dropped";
    // Lists card and condition for each stored row, repeats included. The three entries for card
    // 14 show that Lightly Played, LP and Excellent all end up as the same condition.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(card_id || ' ' || condition_id, '|') FROM (SELECT card_id, condition_id "
                   "FROM collection_items ORDER BY card_id, condition_id);"),
              "card.tcgdex.base1-14 cond-lightly-played|card.tcgdex.base1-14 cond-lightly-played|"
              "card.tcgdex.base1-14 cond-lightly-played|card.tcgdex.base1-4 cond-damaged|"
              "card.tcgdex.base1-4 cond-damaged|card.tcgdex.base1-4 cond-mint|card.tcgdex.base1-4 cond-near-mint|"
              "card.tcgdex.base1-58 cond-heavily-played|card.tcgdex.base1-58 cond-heavily-played|"
              "card.tcgdex.base1-58 cond-near-mint|card.tcgdex.base1-58 cond-near-mint|"
              "card.tcgdex.sv01-062 cond-moderately-played");
    std::vector<std::string> listed;
    for (const auto& issue : result.issues) {
        listed.push_back(issue.rowID + " " + issue.cardName + " " + issue.reason);
    }
    // Row ids count data rows from zero without the header. Number 10 finds no card, number 58
    // finds one whose name is too far from Blastoise, and Gem Mint sends back a row whose card is
    // otherwise clear.
    EXPECT_EQ(listed, (std::vector<std::string>{"row-12 Mewtwo no-match", "row-13 Blastoise name-differs",
                                                "row-14 Charizard unknown-condition"}));
}

TEST_F(CollectionImportServiceTest, ChoosesTheReaderByWhatTheFileHoldsAndRefusesOtherDocuments)
{
    using Format = CollectionImportReader::Format;
    // Entries holding a NUL are built with an explicit length, since a plain literal would end at
    // the first one. They are UTF-16 texts of both byte orders, where the deciding character comes
    // after the byte order mark. A bracket inside a quoted first cell does not make a file JSON,
    // and an empty file counts as CSV.
    const struct {
        std::string head;
        Format format;
    } heads[] = {
        {"[{", Format::json},
        {" \r\n\t{\"format\"", Format::json},
        {"\xEF\xBB\xBF[", Format::json},
        {std::string("\xFF\xFE{\0", 4), Format::json},
        {std::string("\xFE\xFF\0[", 4), Format::json},
        {"Card Name,Set", Format::csv},
        {"Name\tSet\tNumber", Format::csv},
        {std::string("\xFF\xFEN\0a\0", 6), Format::csv},
        {"\"[Promo]\",Set", Format::csv},
        {"", Format::csv},
    };
    for (const auto& [head, format] : heads) {
        EXPECT_EQ(CollectionImportReader::formatOf(std::string_view(head)), format) << ::testing::PrintToString(head);
    }

    const std::string item = R"({"cardName":"Charizard","setName":"Base Set","seriesName":"Base","quantity":1,)"
                             R"("isGraded":false,"isFavorite":false,"isForTrade":false,"isForSale":false,)"
                             R"("internalCardID":"card.tcgdex.base1-4"})";
    // A bare array under a .txt name is read as JSON, and the card id it carries makes the match
    // exact.
    EXPECT_EQ(preview("list.txt", "[" + item + "]").exact, 1);
    // Has the same outer fields as an accepted document apart from the format name, so the refusal
    // can be put down to that name alone.
    const std::string otherFormat = R"({"format":"someone-else","version":1,"format_version":1,"exportedAt":"x",)"
                                    R"("appVersion":"1","collectionItems":[)" +
                                    item + R"(],"locations":[],"wishlist":[]})";
    try {
        preview("other.json", otherFormat);
        FAIL() << "another format was read";
    } catch (const AppError& error) {
        // Caught by hand because the test needs the detail text, which EXPECT_THROW would not let
        // it look at.
        EXPECT_EQ(error.detail(), "Unsupported export format");
    }
}

TEST_F(CollectionImportServiceTest, GradedRowsAreAlwaysNewAndCompaniesMatchNameOrCodeExactly)
{
    // Under skipExisting the second and third rows would be skipped if graded copies were compared
    // with those already there. The last line has no line break after it and must still be read.
    const std::string header = "Card Name,Set,Collector Number,Raw/Graded,Grading Company,Grade\n";
    const auto result = importText("graded.csv",
                                   header + "Charizard,Base Set,4,graded,PSA,10\nCharizard,Base Set,4,graded,psa,10\n"
                                            "Charizard,Base Set,4,graded,Psa,10",
                                   ImportCollisionPolicy::skipExisting);
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(count("collection_items", "is_graded = 1"), 3);
    // The row with the unmatched spelling is still imported as a graded copy; it just has no
    // company id.
    EXPECT_EQ(count("collection_items", "grading_company_id IS NOT NULL"), 2) << "\"Psa\" names no company";
}

TEST_F(CollectionImportServiceTest, CollisionPoliciesDecideWhatACompatibleCopyGets)
{
    // The same two copies are imported four times. The first makes one row of 2, skipExisting
    // leaves it alone, askWhenDifferent finds no difference and raises it to 4, and addAsNew makes
    // a second row.
    const std::string row = "Card Name,Set,Collector Number,Quantity\nCharizard,Base Set,4,2";
    ASSERT_EQ(importText("first.csv", row).imported, 1);
    EXPECT_EQ(importText("skip.csv", row, ImportCollisionPolicy::skipExisting).skipped, 1);
    EXPECT_EQ(importText("inc.csv", row, ImportCollisionPolicy::askWhenDifferent).imported, 1);
    EXPECT_EQ(footprint().rows, 1);
    EXPECT_EQ(footprint().copies, 4);
    EXPECT_EQ(importText("new.csv", row, ImportCollisionPolicy::addAsNew).imported, 1);
    EXPECT_EQ(footprint().rows, 2);
}

TEST_F(CollectionImportServiceTest, RowsOfOneFileMergeIntoTheCopyTheFileAdded)
{
    const auto result = importText("twice.csv",
                                   "Card Name,Set,Collector Number,Quantity\nCharizard,Base Set,4,2\n"
                                   "Charizard,Base Set,4,3\nPikachu,Base Set,58,1",
                                   ImportCollisionPolicy::incrementCompatible);
    // Every row that reached the collection counts, merged or not: three rows end as two stored
    // ones with 2 + 3 = 5 and 1, six copies in all.
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(footprint().rows, 2);
    EXPECT_EQ(footprint().copies, 6);
    // Reads quantity and row count of each stack. A merge that was counted as another row would
    // show 5/2.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(quantity || '/' || row_count, ' ') FROM (SELECT * FROM collection_stacks "
                   "ORDER BY quantity);"),
              "1/1 5/1");
    EXPECT_EQ(count("collection_fts"), 2);
    // The activity records the amount added by the second row, 3, and not the new total of 5.
    EXPECT_EQ(count("collection_activity", "event_type = 'quantityIncreased' AND quantity_delta = 3"), 1);
    // The outbox must hold the quantity after the merge, not the 2 the row was first inserted
    // with. The value is stored as text, hence the quotes around 5.
    const auto merged = nlohmann::json::parse(*text("SELECT o.payload_json FROM sync_outbox o JOIN collection_items ci "
                                                    "ON ci.id = o.entity_id WHERE ci.quantity = 5;"));
    EXPECT_EQ(merged["fields"]["quantity"], "5");
    // One entry for each stored copy: a merge into a copy whose entry is already waiting must not
    // add a third.
    EXPECT_EQ(count("sync_outbox", "entity_type = 'collectionItem'"), 2);
}

TEST_F(CollectionImportServiceTest, RowsMergeIntoTheirCopyWhicheverSliceOfTheCommitWroteIt)
{
    // Twice the same few thousand copies: more than the commit holds at once, so the second row of a copy meets it
    // held in the batch near the start and stored by an earlier slice further on.
    constexpr int copies = 4500;
    std::string csv = "Card Name,Set,Collector Number,Notes";
    for (int pass = 0; pass < 2; ++pass) {
        for (int index = 0; index < copies; ++index) {
            // The note makes each index a copy of its own, so a row can merge only with the row of
            // the same number in the other pass, 4500 rows later.
            csv += "\nCharizard,Base Set,4,copy " + std::to_string(index);
        }
    }
    const auto result = importText("twice-over.csv", csv, ImportCollisionPolicy::incrementCompatible);
    EXPECT_EQ(result.imported, 2 * copies);
    EXPECT_EQ(footprint().rows, copies);
    // Every copy must have met its twin exactly once. A missed merge would leave two rows of
    // quantity 1, and a wrong one a row of 3 or more.
    EXPECT_EQ(count("collection_items", "quantity = 2"), copies);
    EXPECT_EQ(count("collection_fts"), copies);
    EXPECT_EQ(count("collection_activity", "event_type = 'quantityIncreased'"), copies);
    // The stacks must add up to the same totals as the copies, 9000 in 4500 rows, after both the
    // inserts and the merges.
    EXPECT_EQ(text("SELECT SUM(quantity) || '/' || SUM(row_count) FROM collection_stacks;"),
              std::to_string(2 * copies) + "/" + std::to_string(copies));
    EXPECT_EQ(db().integrityCheck(), "ok");
}

TEST_F(CollectionImportServiceTest, APreviewListsItsRowsForReviewFromWhereItKeepsThem)
{
    const auto rows = preview("review.csv", "Card Name,Set,Collector Number,Quantity\nCharizard,Base Set,4,1\n"
                                            "Nobody,Nowhere,999,1\nPikachu,Base Set,58,0");
    ASSERT_NE(rows.rows, nullptr);
    EXPECT_EQ(rows.rowsTotal, 3);
    std::vector<std::string> review;
    // reviewRows leaves out the row that matched, while page below returns all three. A quantity
    // of 0 is set aside with a reason although its card is found.
    for (const auto& row : rows.rows->reviewRows(10)) {
        review.push_back(row.id + " " + row.reason.value_or("-") + " " + row.payload().cardName);
    }
    EXPECT_EQ(review, (std::vector<std::string>{"row-1 no-match Nobody", "row-2 no-copies Pikachu"}));
    EXPECT_EQ(rows.rows->page(0, 10).size(), 3U);
}

TEST_F(CollectionImportServiceTest, ASpreadsheetSavedInItsOwnCodePageAndDialectComesInWhole)
{
    // As a spreadsheet in a semicolon locale saves it: Windows-1252, CRLF, an upper-case header, decimal commas, yes/no
    // finish columns and a column of its own.
    const std::string saved =
        "CARD NAME;SET;NUMBER;QTY;PRINTING;REVERSE HOLO;PURCHASE PRICE;DATE ACQUIRED;NOTES;RARITY\r\n"
        "Pikachu;Scarlet & Violet;062/198;2x;Normal;yes;12,50;2023-04-01;trouv\xE9 \xE0 Gen\xE8ve;C\r\n"
        "Charizard;Base Set;4;\"1.000\";Holofoil;;1.234,50;;;R\r\n"
        "Pikachu;Base Set;58;4,0;;no;;;;C\r\n"
        "Raichu;Base Set;14;two;;;;;;R\r\n";
    // Columns the importer does not use are reported by name instead of causing a refusal, and the
    // row with a quantity in words counts as invalid while the others stay usable.
    const auto read = preview("Sammlung.csv", saved);
    EXPECT_EQ(read.encoding, "Windows-1252");
    EXPECT_EQ(read.unreadColumns, (std::vector<std::string>{"RARITY"}));
    EXPECT_EQ(read.rowsTotal, 4);
    EXPECT_EQ(read.invalid, 1);
    const auto result = service().commit(read, ImportCollisionPolicy::addAsNew);
    EXPECT_EQ(result.imported, 3);
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].rowID + " " + result.issues[0].reason, "row-3 invalid-quantity")
        << "an unreadable count is never taken as 1";
    EXPECT_EQ(
        collectionLines(),
        (std::vector<std::string>{
            "card.tcgdex.base1-4|holo|1000|0|-|-|loc-main|-|1234.5", "card.tcgdex.base1-58|normal|4|0|-|-|loc-main|-|-",
            "card.tcgdex.sv01-062|reverse|2|0|-|-|loc-main|trouv\u00E9 \u00E0 Gen\u00E8ve|12.5"}));
    EXPECT_EQ(count("collection_items", "language = 'en' AND language_id = 'lang-en'"), 3)
        << "a file naming no language holds English cards";
    EXPECT_EQ(text("SELECT substr(acquired_at, 1, 10) FROM collection_items WHERE card_id = 'card.tcgdex.sv01-062';"),
              "2023-04-01");
}

TEST_F(CollectionImportServiceTest, GalleryAndVaultNumbersUnderTheMainSetFindTheirSubset)
{
    // The Trainer Gallery set shares the series of Scarlet & Violet. The Shiny Vault set is named
    // after Base Set but placed in the Scarlet & Violet series, so the name fits and the series
    // does not.
    db().execute(R"(
INSERT INTO sets (id, provider, provider_set_id, series_id, name) VALUES
    ('set.tcgdex.sv01tg', 'tcgdex', 'sv01tg', 'series.tcgdex.sv', 'Scarlet & Violet Trainer Gallery'),
    ('set.tcgdex.base1sv', 'tcgdex', 'base1sv', 'series.tcgdex.sv', 'Base Set Shiny Vault');
INSERT INTO cards (id, primary_provider, provider_card_id, set_id, name, collector_number, created_at, updated_at)
VALUES ('card.tcgdex.sv01tg-TG05', 'tcgdex', 'sv01tg-TG05', 'set.tcgdex.sv01tg', 'Pikachu', 'TG05', 'x', 'x'),
       ('card.tcgdex.sv01tg-SV1', 'tcgdex', 'sv01tg-SV1', 'set.tcgdex.sv01tg', 'Mew', 'SV1', 'x', 'x'),
       ('card.tcgdex.base1sv-SV2', 'tcgdex', 'base1sv-SV2', 'set.tcgdex.base1sv', 'Mew', 'SV2', 'x', 'x');)");
    // Letter case and zero padding must not matter: tg5 finds TG05, and SV001 and SV01 find SV1.
    // The set may be given by code as well. The last two rows miss, one because of the series and
    // one because no card TG06 exists.
    const auto read = preview("gallery.csv", "Name,Set,Number\n"
                                             "Pikachu,Scarlet & Violet,TG05\n"
                                             "Pikachu,Scarlet & Violet,tg5\n"
                                             "Mew,Scarlet & Violet,SV001\n"
                                             "Mew,SVI,SV01\n"
                                             "Mew,Base Set,SV2\n"
                                             "Pikachu,Scarlet & Violet,TG06\n");
    std::vector<std::string> matched;
    for (const auto& row : read.rows->page(0, 10)) {
        matched.push_back(row.id + " " + (row.cardID ? row.cardID->rawValue() : row.reason.value_or("-")));
    }
    EXPECT_EQ(matched, (std::vector<std::string>{"row-0 card.tcgdex.sv01tg-TG05", "row-1 card.tcgdex.sv01tg-TG05",
                                                 "row-2 card.tcgdex.sv01tg-SV1", "row-3 card.tcgdex.sv01tg-SV1",
                                                 "row-4 no-match", "row-5 no-match"}))
        << "a subset is a set of the same series named after the main one";
}

// A file's text is the collector's: a NUL in its notes comes in with what follows it, and a number holding one names
// no card (cut at the NUL it would name card 4) while the rest of the file reads.
TEST_F(CollectionImportServiceTest, ANulInAFilesTextIsKeptAndANumberHoldingOneNamesNoCard)
{
    // Left open so that each use adds its own name and identifying fields. In the raw strings the
    // NUL is written as a JSON escape, which turns into a real NUL only when the document is
    // parsed.
    const std::string copy = R"({"setName":"Base Set","seriesName":"Base","quantity":1,"isGraded":false,)"
                             R"("isFavorite":false,"isForTrade":false,"isForSale":false,)";
    const std::string document =
        R"({"format":"tessavane-collection","version":1,"format_version":1,"exportedAt":"x","appVersion":"1",)"
        R"("collectionItems":[)" +
        copy + R"("cardName":"Charizard","internalCardID":"card.tcgdex.base1-4","notes":"top\u0000loader"},)" + copy +
        R"("cardName":"Blastoise","collectorNumber":"4\u0000x"}],"locations":[],"wishlist":[]})";
    const auto read = preview("nul.json", document);
    const auto rows = read.rows->page(0, 10);
    ASSERT_EQ(rows.size(), 2u);
    // The message dereferences cardID, which works because it is evaluated only when the check has
    // failed and a value is present.
    EXPECT_FALSE(rows[1].cardID.has_value()) << rows[1].cardID->rawValue();

    service().commit(read, ImportCollisionPolicy::addAsNew);
    // Only the first item has a card, so there is one row to read. The expected string needs its
    // length spelled out, 3 + 1 + 6 = 10 characters, or it would end at the NUL.
    EXPECT_EQ(
        db().queryOne("SELECT notes FROM collection_items;", {}, [](SQLiteStatement& row) { return row.string(0); }),
        std::string("top\0loader", 10));
}

TEST_F(CollectionImportServiceTest, ProbableNamesAndConditionWordsOfAnotherScaleAreListedToCheck)
{
    // The second row has nothing to remark on. The fourth has a remarkable condition word too, but
    // its name does not fit the card, so it belongs to the review list.
    const auto read = preview("check.csv", "Name,Set,Number,Condition\n"
                                           "Pikachuu,Base Set,58,Excellent\n"
                                           "Pikachu,Base Set,58,NM\n"
                                           "Charizard,Base Set,4,EX\n"
                                           "Blastoise,Base Set,58,Excellent\n"
                                           "Pikachu (Red Cheeks),Base Set,58/102,NM\n");
    EXPECT_EQ(read.remarked, 3);
    std::vector<std::string> checks;
    for (const auto& row : read.rows->remarkedRows(10)) {
        // A row can carry several remarks, so they are joined to one line. Each is a kind and a
        // value: the catalog's name for a probable name, the file's own word for a condition.
        std::string line = row.id;
        for (const auto& remark : row.remarks) {
            line += " " + remark;
        }
        checks.push_back(line);
    }
    EXPECT_EQ(checks, (std::vector<std::string>{"row-0 probable-name:Pikachu condition-word:Excellent",
                                                "row-2 condition-word:EX", "row-4 probable-name:Pikachu"}))
        << "a row left for review is listed there, not here";
}

TEST_F(CollectionImportServiceTest, DatesAndGradesAsOtherToolsWriteThemComeInOrAreListedToCheck)
{
    // The first date has 15 and the last 13 in first place, which can only be days. 3/5/2024 could
    // be March or May. The grade column mixes a company with a grade and two words for an ungraded
    // card.
    const auto read = preview("portfolio.csv", "Product Name,Set,Card Number,Grade,Date Added\n"
                                               "Charizard,Base Set,4/102,PSA 9,15.03.2023\n"
                                               "Pikachu,Base Set,58/102,Ungraded,3/5/2024\n"
                                               "Raichu,Base Set,14/102,Raw,13/05/2024\n");
    std::vector<std::string> checks;
    for (const auto& row : read.rows->remarkedRows(10)) {
        for (const auto& remark : row.remarks) {
            checks.push_back(row.id + " " + remark);
        }
    }
    EXPECT_EQ(checks, (std::vector<std::string>{"row-1 date-unread:3/5/2024"}))
        << "a date whose day and month could be either way is not taken silently";
    // A remark does not hold a row back: the copy with the unread date is imported too, with no
    // acquisition date.
    EXPECT_EQ(service().commit(read, ImportCollisionPolicy::incrementCompatible).imported, 3);
    const auto copies =
        db().query("SELECT c.name || ' ' || ci.is_graded || ' ' || IFNULL(g.code, '-') || ' ' || IFNULL(ci.grade, '-') "
                   "|| ' ' || IFNULL(substr(ci.acquired_at, 1, 10), '-') FROM collection_items ci JOIN cards c ON c.id "
                   "= ci.card_id LEFT JOIN grading_companies g ON g.id = ci.grading_company_id ORDER BY c.name;",
                   {}, [](SQLiteStatement& row) { return row.string(0); });
    // PSA 9 is split into the company psa and the grade 9, while Ungraded and Raw leave both empty
    // instead of being stored as grades.
    EXPECT_EQ(copies,
              (std::vector<std::string>{"Charizard 1 psa 9 2023-03-15", "Pikachu 0 - - -", "Raichu 0 - - 2024-05-13"}));
}

TEST_F(CollectionImportServiceTest, LanguagesNamedInWordsAreStoredByTheirCodeAndKeepTheirCopiesApart)
{
    // Japanese and ja must come out as the same language and merge into one row of 2. German is
    // written in capitals with spaces around it and must still be recognised.
    importText("languages.csv",
               "Name,Set,Number,Language\nPikachu,Base Set,58,Japanese\nPikachu,Base Set,58,English\n"
               "Pikachu,Base Set,58,ja\nPikachu,Base Set,58, GERMAN \n",
               ImportCollisionPolicy::incrementCompatible);
    const auto copies = db().query(
        "SELECT IFNULL(language, '-') || ' ' || IFNULL(language_id, '-') || ' ' || quantity FROM collection_items "
        "ORDER BY language;",
        {}, [](SQLiteStatement& row) { return row.string(0); });
    EXPECT_EQ(copies, (std::vector<std::string>{"de lang-de 1", "en lang-en 1", "ja lang-ja 2"}));
}

TEST_F(CollectionImportServiceTest, ACommittedPreviewCommitsNothingAgain)
{
    const auto once = preview("once.csv", "Card Name,Set,Collector Number\nCharizard,Base Set,4");
    EXPECT_EQ(service().commit(once, ImportCollisionPolicy::incrementCompatible).imported, 1);
    const auto before = footprint();
    try {
        // Without the refusal this second commit would raise the quantity from 1 to 2, which the
        // comparison of footprints below would show. It comes from a new service object, so the
        // refusal does not depend on the first one.
        service().commit(once, ImportCollisionPolicy::incrementCompatible);
        FAIL() << "a preview was committed twice";
    } catch (const AppError& error) {
        EXPECT_EQ(error.detail(), "import-already-committed");
    }
    EXPECT_EQ(footprint(), before);
}

TEST_F(CollectionImportServiceTest, BadFilesAreRefusedWithAReasonAndChangeNothing)
{
    // With copies already stored, the footprint can also show a refused file that removed or
    // altered something.
    addFixtureCollection();
    const auto before = footprint();
    const auto bigFile = [this](const std::string& name, std::uintmax_t bytes, const std::string& start) {
        const auto file = write(name, start);
        std::ofstream output(file, std::ios::binary | std::ios::app);
        const std::string block(1 << 20, 'x');
        // Whole blocks are counted, but the last write is cut to the bytes still missing, so the
        // file ends at exactly the requested size.
        for (std::uintmax_t written = start.size(); written < bytes; written += block.size()) {
            output.write(block.data(),
                         static_cast<std::streamsize>(std::min<std::uintmax_t>(block.size(), bytes - written)));
        }
        return file;
    };
    const auto sparse = [this](const std::string& name, std::uintmax_t bytes) {
        const auto file = write(name, "");
        // Extends the file to its size without writing the content, which is enough for a file
        // that is refused for its length.
        std::filesystem::resize_file(file, bytes);
        return file;
    };
    // The files are made by functions so that only one exists at a time. At 200 MiB the unclosed
    // quote passes the size check and fails for its own reason, while 257 MiB is already too
    // large. The nested brackets are well-formed JSON and are refused only for their depth.
    const struct {
        const char* name;
        std::function<std::filesystem::path()> file;
        const char* reason;
    } cases[] = {
        {"other.csv", [&] { return write("other.csv", "Title,Author\nDune,Herbert"); }, "import-header"},
        {"twice.csv", [&] { return write("twice.csv", "Card Name,Notes,Notes\nPikachu,a,b"); }, "import-header"},
        {"open.csv", [&] { return bigFile("open.csv", std::uintmax_t{200} << 20, "Card Name,Notes\nPikachu,\""); },
         "import-unclosed-quote"},
        {"huge.csv", [&] { return sparse("huge.csv", std::uintmax_t{257} << 20); }, "import-file-too-large"},
        {"deep.json", [&] { return write("deep.json", std::string(100000, '[') + std::string(100000, ']')); },
         "import-nesting"},
    };
    for (const auto& [name, file, reason] : cases) {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        // The peak belongs to the whole process and never falls, so the difference shows only
        // growth beyond what earlier cases or tests had reached.
        const auto peakBefore = usage.ru_maxrss;
        const auto path = file();
        try {
            service().parse(path, name, ImportCollisionPolicy::addAsNew);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << name << " was read";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.detail().starts_with(reason)) << name << ": " << error.detail();
        }
        ::getrusage(RUSAGE_SELF, &usage);
        // Judged on the large files, where holding the file would show; a small one only meets the first allocations.
        const auto size = std::filesystem::file_size(path);
        if (size > (std::uintmax_t{64} << 20)) {
            // Linux gives the peak in KiB, hence the factor 1024. For the 200 MiB file the growth
            // has to stay below 400 MiB.
            EXPECT_LT((usage.ru_maxrss - peakBefore) * 1024, static_cast<long>(2 * size)) << name;
        }
        EXPECT_EQ(footprint(), before) << name;
        // Removed at once, so the large files do not pile up in the temporary folder.
        std::filesystem::remove(path);
    }

    std::string noise(4096, '\0');
    for (std::size_t index = 0; index < noise.size(); ++index) {
        // A fixed formula gives the same bytes on every run. The first two are 13 and 151, a
        // carriage return and a byte that opens no JSON.
        noise[index] = static_cast<char>((index * 7919 + 13) % 251);
    }
    // Bytes that open no JSON are read as a table, whatever the name says, and refused for naming no column.
    try {
        preview("noise.json", noise);
        ADD_FAILURE() << "noise was read";
    } catch (const AppError& error) {
        EXPECT_TRUE(error.detail().starts_with("import-header")) << error.detail();
    }
    // The added bracket has the same bytes read as JSON in spite of the .csv name. The failure
    // then comes from the decoder and is a DecodingError, not an AppError.
    EXPECT_THROW(preview("noise.csv", "[" + noise), JSONCoding::DecodingError);
    EXPECT_EQ(footprint(), before);
}

TEST_F(CollectionImportServiceTest, ACommitThatFailsPartWayImportsNothing)
{
    // The two cases take different paths through the commit: one inserts 1000 rows, the other
    // updates 1000 rows that are already stored. Both have to be undone completely.
    const struct {
        const char* what;
        const char* card;
        ImportCollisionPolicy policy;
        bool storedBefore;
    } cases[] = {
        {"new copies", "Charizard,Base Set,4,", ImportCollisionPolicy::addAsNew, false},
        {"rows adding to the copies an earlier import stored", "Pikachu,Base Set,58,",
         ImportCollisionPolicy::incrementCompatible, true},
    };
    for (const auto& [what, card, policy, storedBefore] : cases) {
        SCOPED_TRACE(what);
        std::string csv = "Card Name,Set,Collector Number,Notes";
        for (int index = 0; index < 1000; ++index) {
            // The index at the end of the note keeps the rows from merging with each other. The
            // 200 letters bring the notes to about 200,000 bytes, far more than the limit of
            // 65,536 set below.
            csv += "\n" + std::string(card) + std::string(200, 'n') + std::to_string(index);
        }
        if (storedBefore) {
            ASSERT_EQ(importText("many.csv", csv, policy).imported, 1000);
        }
        // Parsed under the default addAsNew, while the commit is given the policy of the case. The
        // second case ends with quantities of 2, so it is the policy passed to commit that
        // decides.
        const auto rows = preview("many.csv", csv);
        ASSERT_EQ(rows.exact + rows.probable, 1000);
        // Taken after the optional first import, so in the second case it already contains those
        // 1000 rows.
        const auto before = footprint();
        const auto changesBefore = m_changeCount;
        db().checkpointWAL();
        // Moves the log into the database and cuts the log file to nothing, so that the limit
        // measures only what the commit itself writes.
        db().execute("PRAGMA wal_checkpoint(TRUNCATE);");

        // The log may grow only a little: the disk is full halfway through the rows.
        {
            const testing::FileSizeLimit full(64 << 10);
            // Only the fact of a failure is checked, not its type. The limit is confined to this
            // block, so that the retry below can write again.
            EXPECT_ANY_THROW(service().commit(rows, policy));
        }

        // Covers copies, quantities, outbox and schema at once, so neither a partly written batch
        // nor a dropped index can remain.
        EXPECT_EQ(footprint(), before);
        EXPECT_EQ(m_changeCount, changesBefore);
        // The same preview is used again: a failed commit must not mark it as committed, as a
        // successful one does.
        EXPECT_EQ(service().commit(rows, policy).imported, 1000) << "the session stays open";
        EXPECT_EQ(footprint().schema, before.schema) << "the indexes set aside for the rows are back";
        // After the retry each row has been applied once, giving 1 for new copies and 1 + 1 = 2
        // for those stored before. A leftover of the failed attempt would give a higher quantity
        // or extra rows.
        EXPECT_EQ(count("collection_items", "quantity = " + std::to_string(storedBefore ? 2 : 1)), 1000);
        EXPECT_EQ(db().integrityCheck(), "ok");
    }
}

} // namespace
} // namespace tessavane
