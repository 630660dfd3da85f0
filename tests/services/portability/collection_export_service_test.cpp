/*
 * Runs CollectionExportService against a SQLite catalog fixture and checks what the export modes
 * put into a document and into files. A test changes rows with plain SQL through db(), builds a
 * document with exported(), and compares its fields or the text written to a temporary folder. The
 * service reads the database at each call, so rows have to be in place before the document is
 * built. For files, the document held in memory is the reference: written JSON and CSV must equal
 * the text that the service's static functions make from it.
 */
#include "data/support/catalog_fixture.h"
#include "foundation/files/file_contents.h"
#include "models/portability/collection_csv.h"
#include "services/portability/collection_export_service.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

class CollectionExportServiceTest : public ::testing::Test {
protected:
    SQLiteDatabase& db() { return m_catalog.database(); }

    // Makes a new service for each call, so the document shows the rows as they stand at that
    // moment. The third service argument stays true and the version stays 1.2.0; the
    // whole-collection test reads that version back as appVersion.
    CollectionExportDocument exported(const CollectionExportMode& mode, bool includePurchase = true)
    {
        return CollectionExportService(db()).document(mode, includePurchase, true, "1.2.0");
    }

    // Returns a reference into the given document, so that document must outlive the result. An
    // item without a note equals no string and is passed over. A miss throws, which gtest reports
    // as a failure of the calling test.
    const CollectionExportItem& itemWithNotes(const CollectionExportDocument& document, const std::string& notes)
    {
        for (const auto& item : document.collectionItems) {
            if (item.notes == notes) {
                return item;
            }
        }
        throw std::runtime_error("no item noted " + notes);
    }

    // A private copy of the reverse Pikachu: purchase, location, note; marked for trade.
    void addPrivateCopy()
    {
        // The snapshots exercise the choice of price. 'old' loses on its January retrieved_at; the
        // two February rows tie there, and provider_timestamp 'b' beats 'a', so 3.50 EUR from
        // 'high' becomes the estimate. 'binder' hangs under 'shelf' to give a path of two parts.
        db().execute(R"(
INSERT INTO collection_locations (id, parent_id, name, kind, sort_order, layout_columns, layout_rows)
VALUES ('shelf', NULL, 'Shelf', 'case', 1, 3, 3), ('binder', 'shelf', 'Binder 2', 'binder', 1, 3, 3);
INSERT INTO collection_items (id, card_id, card_variant_id, quantity, purchase_price, purchase_currency,
    acquired_at, location_id, notes, is_for_trade, asking_price, created_at, updated_at)
VALUES ('item-private', 'card.tcgdex.sv01-062', 'card.tcgdex.sv01-062.variant.reverse', 3, 12.5, 'EUR',
    '2024-03-05T18:30:00.000Z', 'binder', 'private', 1, 20, '2024-03-05T00:00:00.000Z', '2024-03-05T00:00:00.000Z');
INSERT INTO price_snapshots (id, card_id, marketplace_id, currency, market_text, retrieved_at, provider_timestamp,
    observation_hash, data_source)
VALUES ('old', 'card.tcgdex.sv01-062', 'mkt-tcgplayer', 'USD', '1.00', '2024-01-01T00:00:00.000Z', 'b', 'h', 'older'),
       ('tie-low', 'card.tcgdex.sv01-062', 'mkt-tcgplayer', 'USD', '2.00', '2024-02-01T00:00:00.000Z', 'a', 'h', 'low'),
       ('tie-high', 'card.tcgdex.sv01-062', 'mkt-cardmarket', 'EUR', '3.50', '2024-02-01T00:00:00.000Z', 'b', 'h', 'high');)");
    }

    testing::TemporaryDirectory m_folder;

private:
    // gtest builds a new fixture object for every test, so the fixed ids that addPrivateCopy
    // inserts, such as 'shelf', do not collide between tests.
    testing::CatalogFixture m_catalog;
};

TEST_F(CollectionExportServiceTest, WholeCollectionCarriesItemsLocationsWishlistAndCanonicalVariants)
{
    addPrivateCopy();
    const auto document = exported(CollectionExportMode::fullCollection());
    EXPECT_EQ(document.format, "tessavane-collection");
    EXPECT_EQ(document.appVersion, "1.2.0");
    // The fixture's own three copies and the one added above.
    ASSERT_EQ(document.collectionItems.size(), 4u);
    EXPECT_EQ(document.collectionItems.front().cardName, "Charizard") << "ordered by card name";
    EXPECT_FALSE(document.enrichedVariants) << "no confirmed variants";

    const auto& copy = itemWithNotes(document, "private");
    EXPECT_EQ(copy.variantKey, "reverse");
    EXPECT_EQ(copy.variantName, "Reverse Holofoil");
    EXPECT_EQ(copy.foilType, "reverse_holofoil");
    EXPECT_EQ(copy.quantity, 3);
    // Amounts leave as text without trailing zeros: the stored 12.5 and 20 become "12.5" and "20",
    // and the snapshot's '3.50' becomes "3.5" below.
    EXPECT_EQ(copy.purchasePrice, "12.5");
    EXPECT_EQ(copy.purchaseCurrency, "EUR");
    // Only the day of acquired_at is exported; the stored value also holds 18:30 UTC.
    EXPECT_EQ(copy.purchaseDate, "2024-03-05");
    EXPECT_EQ(copy.locationPath, "Shelf > Binder 2");
    EXPECT_EQ(copy.locationID, "binder");
    EXPECT_EQ(copy.askingPrice, "20");
    EXPECT_EQ(copy.estimatedValue, "3.5") << "the tie on retrieved_at goes to the later provider timestamp";
    EXPECT_EQ(copy.pricingSource, "high");

    const auto pikachu = std::find_if(document.collectionItems.begin(), document.collectionItems.end(),
                                      [](const auto& item) { return item.internalCardID == Keys::pikachuBase; });
    ASSERT_NE(pikachu, document.collectionItems.end());
    // An absent optional does not equal "", so this tells an empty path from a missing one. In the
    // shareable lists the same field has to be missing.
    EXPECT_EQ(pikachu->locationPath, "") << "present and empty without a location";
    EXPECT_FALSE(pikachu->locationID);

    ASSERT_EQ(document.wishlist.size(), 1u);
    EXPECT_EQ(document.wishlist[0].priority, "high");
    const auto shelf = std::find_if(document.locations.begin(), document.locations.end(),
                                    [](const auto& location) { return location.id == "shelf"; });
    ASSERT_NE(shelf, document.locations.end());
    EXPECT_EQ(shelf->kind, "case");
    EXPECT_FALSE(shelf->parentID);
    const auto binder = std::find_if(document.locations.begin(), document.locations.end(),
                                     [](const auto& location) { return location.id == "binder"; });
    ASSERT_NE(binder, document.locations.end());
    EXPECT_EQ(binder->path, "Shelf > Binder 2");
    EXPECT_EQ(binder->parentID, "shelf");
}

TEST_F(CollectionExportServiceTest, ShareableListsLeavePrivateFieldsOut)
{
    addPrivateCopy();
    for (const auto& mode : {CollectionExportMode::tradeList(), CollectionExportMode::saleList()}) {
        // Gives both lists the same two copies, the added one and one of the fixture's. Running it
        // again on the second pass changes nothing.
        db().execute("UPDATE collection_items SET is_for_sale = is_for_trade;");
        const auto document = exported(mode);
        ASSERT_EQ(document.collectionItems.size(), 2u);
        for (const auto& item : document.collectionItems) {
            // exported() asks for purchase data by default, so it is the mode that drops these
            // fields, not the includePurchase flag.
            EXPECT_FALSE(item.purchasePrice || item.purchaseCurrency || item.purchaseDate || item.locationPath ||
                         item.locationID || item.notes);
        }
        EXPECT_TRUE(document.locations.empty() && document.wishlist.empty() && !document.enrichedVariants);
    }
    const auto trade = exported(CollectionExportMode::tradeList());
    // Asking price and estimate stay in a list meant for others. The added Pikachu is the last
    // item of the trade list, hence back().
    EXPECT_EQ(trade.collectionItems.back().askingPrice, "20");
    EXPECT_EQ(trade.collectionItems.back().estimatedValue, "3.5");
}

TEST_F(CollectionExportServiceTest, WishlistAndChecklistModesFillRowsOfTheirOwn)
{
    const auto wishlist = exported(CollectionExportMode::wishlistEntries());
    ASSERT_EQ(wishlist.collectionItems.size(), 1u);
    // The row is made from a wishlist entry, not from an owned copy, and counts as one card; the
    // entry also stays in the document's wishlist.
    EXPECT_EQ(wishlist.collectionItems[0].internalCardID, Keys::mrMime);
    EXPECT_EQ(wishlist.collectionItems[0].quantity, 1);
    EXPECT_EQ(wishlist.wishlist.size(), 1u);

    const auto checklist = exported(CollectionExportMode::setChecklist(SetID(Keys::baseSet)));
    ASSERT_FALSE(checklist.collectionItems.empty());
    for (const auto& item : checklist.collectionItems) {
        // A checklist has rows for cards not owned too. They carry quantity 0, and the notes field
        // states which case a row is.
        EXPECT_EQ(item.notes, item.quantity > 0 ? "owned" : "missing");
        EXPECT_EQ(item.setName, "Base Set");
    }
}

// 40000 identifiers exceed SQLite's default limit of 32766 bound parameters in one statement, so a
// query with one parameter per identifier would fail here.
TEST_F(CollectionExportServiceTest, SelectionOf40000IdentifiersWritesEveryCopy)
{
    db().execute(R"(
WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000)
INSERT INTO collection_items (id, card_id, quantity, created_at, updated_at)
SELECT 'bulk-' || i, 'card.tcgdex.base1-58', 1, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;)");
    std::vector<CollectionItemID> ids;
    for (int index = 1; index <= 40000; ++index) {
        ids.emplace_back("bulk-" + std::to_string(index));
    }
    // An identifier with no row adds nothing and raises no error: 40001 asked for, 40000 exported.
    ids.emplace_back("no-such-copy");
    EXPECT_EQ(exported(CollectionExportMode::selectedItems(ids)).collectionItems.size(), 40000u);
    // An empty selection means no copies, not the whole collection.
    EXPECT_TRUE(exported(CollectionExportMode::selectedItems({})).collectionItems.empty());
}

TEST_F(CollectionExportServiceTest, WritesFilesAtomicallyInEitherFormat)
{
    addPrivateCopy();
    const auto mode = CollectionExportMode::fullCollection();
    const auto document = exported(mode);
    const auto json = m_folder.path() / CollectionExportService::collectionJSONFileName;
    const auto csv = m_folder.path() / CollectionExportService::collectionCSVFileName;
    CollectionExportService::writeJSON(document, json);
    CollectionExportService::writeCSV(mode, document.collectionItems, csv);
    EXPECT_EQ(readFileContents(json), CollectionExportService::jsonData(document));
    const auto text = readFileContents(csv).value_or("");
    EXPECT_EQ(text, CollectionExportService::csv(mode, document.collectionItems));
    // One header row and four copies. The last row has no line end after it, which the next check
    // holds.
    EXPECT_EQ(CollectionCSV::parse(text).size(), 5u);
    EXPECT_NE(text.back(), '\n');
}

TEST_F(CollectionExportServiceTest, CSVWrittenAsRowsAreReadIsTheDocumentsCSVInEveryMode)
{
    addPrivateCopy();
    // The literal contains a real line break, so the note holds a newline, quotes and a comma, the
    // characters that CSV must quote. Marking the copy for sale brings it into the sale list as
    // well.
    db().execute(R"(UPDATE collection_items SET is_for_sale = 1, notes = 'line one
line "two", =cmd' WHERE id = 'item-private';)");
    const auto file = m_folder.path() / CollectionExportService::collectionCSVFileName;
    const struct {
        const char* name;
        CollectionExportMode mode;
        bool includePurchase;
    } cases[] = {
        {"whole collection", CollectionExportMode::fullCollection(), true},
        {"whole collection without purchase", CollectionExportMode::fullCollection(), false},
        {"trade list", CollectionExportMode::tradeList(), true},
        {"sale list", CollectionExportMode::saleList(), true},
        {"wishlist", CollectionExportMode::wishlistEntries(), true},
        {"set checklist", CollectionExportMode::setChecklist(SetID(Keys::baseSet)), true},
        {"selection", CollectionExportMode::selectedItems({CollectionItemID("item-private"), CollectionItemID("none")}),
         true},
        {"empty selection", CollectionExportMode::selectedItems({}), true},
    };
    for (const auto& [name, mode, includePurchase] : cases) {
        SCOPED_TRACE(name);
        // All cases write to the same path, so each export must replace the previous file whole; a
        // shorter one, such as the empty selection, may leave no tail of the longer one before it.
        CollectionExportService(db()).exportCSV(mode, includePurchase, true, file);
        const auto expected = CollectionExportService::csv(mode, exported(mode, includePurchase).collectionItems);
        EXPECT_EQ(readFileContents(file), expected);
    }
    CollectionExportService(db()).exportCSV(CollectionExportMode::fullCollection(), true, true, file);
    // Inside the quoted cell the line break is kept and each quote is doubled.
    EXPECT_NE(readFileContents(file).value_or("").find("\"line one\nline \"\"two\"\", =cmd\""), std::string::npos);
}

TEST_F(CollectionExportServiceTest, CSVThatCannotBePutInPlaceLeavesNoFileBehind)
{
    const auto taken = m_folder.path() / "taken.csv";
    // A file cannot replace a directory, and the inner one keeps 'taken.csv' from being empty, so
    // it cannot be removed as an empty directory either.
    std::filesystem::create_directories(taken / "inside");
    EXPECT_THROW(CollectionExportService(db()).exportCSV(CollectionExportMode::fullCollection(), true, true, taken),
                 std::filesystem::filesystem_error);
    // The iterator does not descend, so the one entry is 'taken.csv' itself; a leftover temporary
    // file beside it would make two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path()), {}), 1);
    EXPECT_TRUE(std::filesystem::is_directory(taken / "inside"));
}

} // namespace
} // namespace tessavane
