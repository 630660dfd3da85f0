/*
 * Takes cards from an installed catalog through export, import and matching, and skips its tests
 * where no such catalog is found. The fixture opens a database inside a temporary folder, picks
 * cards that can be named without doubt, and offers helpers that empty the collection, import a
 * text and snapshot the result for comparison. The tests send one collection through JSON and CSV,
 * match a CSV built from names and printed numbers, and look cards up by set code. What a test
 * compares against has to be captured before the profile is emptied.
 */
#include "data/database/sqlite_database.h"
#include "data/stores/collection/collection_store.h"
#include "foundation/notifications/notification_center.h"
#include "models/portability/collection_csv.h"
#include "services/portability/collection_export_service.h"
#include "services/portability/collection_import_service.h"
#include "support/real_catalog/installed_real_catalog.h"
#include "support/test_environment.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

// A collection of a few hundred real cards, exported and imported again into the same profile emptied, and a
// collector's own CSV of the same cards written with printed numbers ("4/102") and condition words.
class RealCatalogImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_catalog = testing::InstalledRealCatalog::shared();
        // A skip raised in SetUp keeps the test body from running, which matters because
        // m_database is still null here and db() dereferences it.
        if (m_catalog == nullptr) {
            GTEST_SKIP() << testing::InstalledRealCatalog::absentReason;
        }
        m_database = m_catalog->openDatabaseCopy(m_folder.path());
    }

    SQLiteDatabase& db() { return *m_database; }

    struct Card {
        std::string id;
        std::string name;
        std::string set;
        std::string number;
        std::int64_t officialCount = 0;
    };
    // Cards whose set and number name them alone, spread over the catalog.
    std::vector<Card> cards(int count)
    {
        // The inner count compares set names, not set ids, because the CSV rows built from these
        // cards name the set in words: two sets of one name sharing a number would be ambiguous.
        // The limit is 37 times the cards wanted, 11100 for 300, so callers can step through the
        // list instead of taking neighbours in id order.
        return db().query(
            "SELECT c.id, c.name, st.name, c.collector_number, IFNULL(st.official_card_count, 0) FROM cards c "
            "JOIN sets st ON st.id = c.set_id WHERE c.collector_number GLOB '[0-9]*' AND c.primary_provider <> 'user' "
            "AND (SELECT COUNT(*) FROM cards o JOIN sets os ON os.id = o.set_id WHERE os.name = st.name "
            "AND o.collector_number = c.collector_number) = 1 ORDER BY c.id LIMIT ?;",
            [&](SQLiteStatement& s) { s.bind(static_cast<std::int64_t>(count) * 37, 1); },
            [](SQLiteStatement& row) {
                return Card{row.string(0), row.string(1), row.string(2), row.string(3), row.int64(4)};
            });
    }

    void emptyTheProfile()
    {
        // Copies are deleted before the locations they point to. The search rows and the outbox
        // are tables of their own and have to be cleared with them.
        db().execute("DELETE FROM collection_items; DELETE FROM collection_fts; DELETE FROM sync_outbox; "
                     "DELETE FROM collection_locations WHERE id NOT IN ('loc-main', 'loc-unknown');");
    }

    ImportResult importText(const std::string& name, const std::string& contents)
    {
        const auto file = m_folder.path() / name;
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before parse opens it.
        std::ofstream(file, std::ios::binary) << contents;
        CollectionImportService service(db(), m_notifications);
        return service.commit(service.parse(file, name, ImportCollisionPolicy::incrementCompatible),
                              ImportCollisionPolicy::incrementCompatible);
    }

    CollectionExportDocument document()
    {
        return CollectionExportService(db()).document(CollectionExportMode::fullCollection(), true, true, "1.0.0");
    }

    std::vector<std::string> sortedItems()
    {
        // Objects in nlohmann::json keep their keys sorted, so equal items dump to equal strings,
        // and sorting the strings takes row order out of the comparison.
        const auto json = nlohmann::json::parse(CollectionExportService::jsonData(document()));
        std::vector<std::string> items;
        for (const auto& item : json["collectionItems"]) {
            items.push_back(item.dump());
        }
        std::sort(items.begin(), items.end());
        return items;
    }

    const testing::InstalledRealCatalog* m_catalog = nullptr;
    testing::TemporaryDirectory m_folder;
    // Declared after m_folder and so destroyed before it: the database goes while its folder
    // object still exists.
    std::unique_ptr<SQLiteDatabase> m_database;
    NotificationCenter m_notifications;
};

TEST_F(RealCatalogImportTest, AnExportOfRealCardsImportsIntoTheEmptiedProfileAsItWas)
{
    // Three nested levels, with a comma and double quotes in the names, so that the location path
    // itself needs CSV quoting.
    db().execute("INSERT INTO collection_locations (id, parent_id, name, kind, sort_order) VALUES "
                 "('room', NULL, 'Room', 'custom', 1), ('shelf', 'room', 'Shelf, top', 'case', 1), "
                 "('binder', 'shelf', 'Binder \"Fire\"', 'binder', 1);");
    const auto chosen = cards(300);
    // With at least 300 cards, index * size / 300 advances by one or more each time, so no card is
    // picked twice and no two rows can merge. With the full 11100, index 1 picks entry 37.
    ASSERT_GE(chosen.size(), 300u);
    CollectionStore store(db());
    const char* locations[] = {"binder", "shelf", "loc-main", nullptr};
    for (std::size_t index = 0; index < 300; ++index) {
        CollectionItem copy;
        copy.id = CollectionItemID("copy-" + std::to_string(index));
        copy.cardID = CardID(chosen[index * chosen.size() / 300].id);
        copy.quantity = 1 + static_cast<std::int64_t>(index % 3);
        // The null entry leaves every fourth copy without a location of its own choosing, which
        // the round trip has to keep too.
        if (const char* location = locations[index % 4]) {
            copy.locationID = LocationID(location);
        }
        copy.notes = index % 5 == 0 ? std::optional<std::string>("a, \"b\"\nc — ピカチュウ") : std::nullopt;
        copy.conditionID = ConditionID(index % 2 == 0 ? "cond-near-mint" : "cond-lightly-played");
        copy.createdAt = std::chrono::system_clock::now();
        copy.updatedAt = copy.createdAt;
        ASSERT_TRUE(store.insertCollectionItem(copy, CollectionActivitySource::manual, {}));
    }
    const auto before = sortedItems();
    const auto exported = document();
    const auto json = CollectionExportService::jsonData(exported);
    const auto csv = CollectionExportService::csv(CollectionExportMode::fullCollection(), exported.collectionItems);
    // The header is sorted in among the data, which does no harm because the second export is
    // parsed and sorted the same way.
    auto csvRows = CollectionCSV::parse(csv);
    std::sort(csvRows.begin(), csvRows.end());

    for (const auto& [name, contents] :
         {std::pair{std::string("real.json"), json}, std::pair{std::string("real.csv"), csv}}) {
        emptyTheProfile();
        const auto result = importText(name, contents);
        EXPECT_EQ(result.imported, 300) << name;
        // front() is evaluated only when the check fails, and so only when the list has an entry.
        EXPECT_TRUE(result.issues.empty()) << name << ": " << result.issues.front().reason;
        if (name.ends_with(".json")) {
            EXPECT_EQ(sortedItems(), before);
        } else {
            // A CSV import makes the locations again from their paths under new ids, so the item
            // dumps would differ. Comparing one CSV export with another leaves the ids out.
            const auto again = document();
            auto rows = CollectionCSV::parse(
                CollectionExportService::csv(CollectionExportMode::fullCollection(), again.collectionItems));
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(rows, csvRows);
        }
    }
}

TEST_F(RealCatalogImportTest, ACollectorsCSVOfRealCardsMatchesEveryPrintedNumber)
{
    const auto chosen = cards(200);
    ASSERT_GE(chosen.size(), 200u);
    const char* conditions[] = {"Near Mint", "NM", "lp", "Excellent", "MP", "Heavily Played", "DMG", "Mint"};
    std::string csv = "Name,Set,Number,Qty,Condition\n";
    std::vector<std::string> expected;
    for (std::size_t index = 0; index < 200; ++index) {
        const auto& card = chosen[index * chosen.size() / 200];
        std::string number = card.number;
        // Even rows carry the total and odd rows the bare number: 4 in a set of 102 is written
        // 4/102 or 4. A count of 0 means the set has none stored, so nothing is appended.
        if (card.officialCount > 0 && index % 2 == 0) {
            number += "/" + std::to_string(card.officialCount);
        }
        csv += CollectionCSV::row({card.name, card.set, number, "1", conditions[index % 8]}) + "\n";
        expected.push_back(card.id);
    }
    csv += "Not A Card,Nowhere,1,1,NM\n";
    const auto result = importText("collector.csv", csv);
    EXPECT_EQ(result.imported, 200);
    ASSERT_EQ(result.issues.size(), 1u);
    EXPECT_EQ(result.issues[0].reason, "no-match");
    // The filter makes a condition word that was not understood show up as a missing card in the
    // comparison below.
    auto imported = db().query("SELECT card_id FROM collection_items WHERE condition_id IS NOT NULL;", {},
                               [](SQLiteStatement& row) { return row.string(0); });
    std::sort(imported.begin(), imported.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(imported, expected);
}

TEST_F(RealCatalogImportTest, SetCodesAsPrintedOnTheCardsFindTheirCards)
{
    // The abbreviation modern cards print beside their number ("SVI 091/198"), and older sets' online codes.
    // "TR" is Team Rocket's online code and Team Rocket Returns' abbreviation: the name tells them apart.
    const struct {
        const char* code;
        const char* number;
        // This is the provider's set id, used just to look up the expected card; the CSV gets the
        // code instead.
        const char* set;
    } printed[] = {{"SVI", "91", "sv01"},  {"PAL", "091/193", "sv02"}, {"BS", "4/102", "base1"}, {"MEG", "1", "me01"},
                   {"svi", "091", "sv01"}, {"TR", "4", "base5"},       {"tr", "4", "ex7"}};
    std::string csv = "Name,Set,Number\n";
    std::vector<std::string> expected;
    for (const auto& [code, number, set] : printed) {
        const auto found = db().query(
            "SELECT c.id, c.name FROM cards c JOIN sets st ON st.id = c.set_id WHERE st.provider_set_id = ? AND "
            "CAST(c.collector_number AS INTEGER) = ?;",
            [&](SQLiteStatement& s) {
                s.bind(std::string(set), 1);
                // stoll reads base ten and stops at the first character that is not a digit, so
                // 091/193 becomes 91. The cast in the query treats the stored number alike, so 091
                // and 91 meet.
                s.bind(static_cast<std::int64_t>(std::stoll(number)), 2);
            },
            [](SQLiteStatement& row) {
                return std::pair{row.string(0), row.string(1)};
            });
        ASSERT_EQ(found.size(), 1u) << code << " " << number;
        csv += CollectionCSV::row({found[0].second, code, number}) + "\n";
        expected.push_back(found[0].first);
    }
    const auto file = m_folder.path() / "printed.csv";
    std::ofstream(file, std::ios::binary) << csv;
    const auto preview =
        CollectionImportService(db(), m_notifications).parse(file, "printed.csv", ImportCollisionPolicy::addAsNew);
    std::vector<std::string> matched;
    for (const auto& row : preview.rows->page(0, 20)) {
        // An unmatched row contributes its reason in place of an id, so a failed comparison shows
        // which row missed and why.
        matched.push_back(row.cardID ? row.cardID->rawValue() : row.reason.value_or("-"));
    }
    EXPECT_EQ(matched, expected);
}

} // namespace
} // namespace tessavane
