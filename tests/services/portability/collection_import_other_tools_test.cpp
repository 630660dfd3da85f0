/*
 * Imports files as other programs write them into a small catalog and checks how their text,
 * columns and words are read. A test hands file contents to preview(), which writes them to disk
 * and parses them, then looks at the preview's rows, reasons and counts. commit() then stores the
 * accepted rows, and SQL through lines() shows what reached collection_items. Rows that cannot be
 * read for certain must stay out and be listed with a reason, so many tests check both sides. Row
 * ids count data rows from zero, without the header: the first row is "row-0".
 */
#include "data/database/collection_test_support.h"
#include "data/stores/settings/settings_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/text/unicode_scalars.h"
#include "models/portability/collection_csv.h"
#include "services/portability/collection_export_service.h"
#include "services/portability/collection_import_service.h"

#include <fstream>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

namespace Keys = testing::CatalogFixtureKeys;

// The text as a spreadsheet saves "Unicode text": UTF-16 in the given byte order, its mark kept.
std::string utf16(const std::string& text, bool bigEndian = false)
{
    // Adds no byte order mark of its own; callers that want one begin the text with U+FEFF. Text
    // that cannot be decoded gives an empty string.
    std::string saved;
    // Writes one 16-bit unit as two bytes. The euro sign, 0x20AC, becomes AC 20 in little-endian
    // and 20 AC in big-endian order.
    const auto put = [&](std::uint16_t unit) {
        saved.push_back(static_cast<char>(bigEndian ? unit >> 8 : unit & 0xFF));
        saved.push_back(static_cast<char>(bigEndian ? unit & 0xFF : unit >> 8));
    };
    for (const char32_t scalar : UnicodeScalars::decode(text).value_or(std::u32string())) {
        // Scalars above 0xFFFF do not fit one unit and are split into a surrogate pair. For
        // U+1F600 the rest is 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten bits,
        // 0x200, give 0xDE00.
        if (scalar >= 0x10000) {
            put(static_cast<std::uint16_t>(0xD800 + ((scalar - 0x10000) >> 10)));
            put(static_cast<std::uint16_t>(0xDC00 + ((scalar - 0x10000) & 0x3FF)));
        } else {
            put(static_cast<std::uint16_t>(scalar));
        }
    }
    return saved;
}

// Files written the way marketplaces, collection apps and spreadsheets write them, imported into the small catalog.
class OtherToolsImportTest : public testing::EmptyCollectionFixture {
protected:
    // Returns a new service each time, so a preview is parsed by one object and committed by
    // another. What commit needs must therefore travel in the ImportPreview or lie in the
    // database, not in the service.
    CollectionImportService service() { return CollectionImportService(db(), m_notifications); }

    ImportPreview preview(const std::string& name, const std::string& contents,
                          ImportCollisionPolicy policy = ImportCollisionPolicy::addAsNew)
    {
        const auto file = m_folder.path() / name;
        // Binary mode keeps the CR and LF bytes just as the test wrote them. The unnamed stream is
        // destroyed at the end of this statement, which closes the file before parse opens it.
        std::ofstream(file, std::ios::binary) << contents;
        return service().parse(file, name, policy);
    }

    // Parses and commits in one step, with the same policy for both. Tests that need to look at
    // the preview first call the two themselves.
    ImportResult importText(const std::string& name, const std::string& contents,
                            ImportCollisionPolicy policy = ImportCollisionPolicy::addAsNew)
    {
        return service().commit(preview(name, contents, policy), policy);
    }

    // Reads only the first column, so queries join their values with ||. In SQL, joining with NULL
    // gives NULL, which is why columns that may be empty are wrapped in IFNULL.
    std::vector<std::string> lines(const std::string& sql)
    {
        return db().query(sql, {}, [](SQLiteStatement& row) { return row.string(0); });
    }

    // "row-N reason" for each row a preview leaves for review.
    static std::vector<std::string> reviewed(const ImportPreview& read)
    {
        std::vector<std::string> rows;
        // Reads at most 50 rows. A preview without a rows object gives an empty list, just like
        // one with nothing to review.
        for (const auto& row : read.rows ? read.rows->reviewRows(50) : std::vector<ImportPreviewRow>{}) {
            rows.push_back(row.id + " " + row.reason.value_or("-"));
        }
        return rows;
    }

    testing::TemporaryDirectory m_folder;
    NotificationCenter m_notifications;
};

TEST_F(OtherToolsImportTest, PricesWithThousandsAndDecimalMarksComeInWithTheirCurrency)
{
    // A marketplace's order export: a comma file, each amount quoted where it holds a comma, signs before or after.
    const auto read = preview("orders.csv", "Name,Set,Number,Price Paid\n"
                                            "Charizard,Base Set,4,\"$1,250\"\n"
                                            "Raichu,Base Set,14,\"1.234,56\"\n"
                                            "Pikachu,Base Set,58,\"4,10 \u20AC\"\n"
                                            "Pikachu,Scarlet & Violet,062/198,\"1,000,000\"\n"
                                            "Charizard,Base Set,4,\"1,250.00 CHF\"\n"
                                            "Raichu,Base Set,14,\"1.234.56\"\n");
    EXPECT_EQ(read.currencyReadings,
              (std::vector<ImportCurrencyReading>{{"$", "USD", ImportCurrencyReading::Source::userCurrency}}))
        << "the preview says what the dollar sign was taken for";
    const auto result = service().commit(read, ImportCollisionPolicy::addAsNew);
    // How the marks are told apart: in "$1,250" three digits follow the comma, so it groups
    // thousands; in "1.234,56" the comma comes last and is the decimal mark; "4,10" has two digits
    // after it, so 4.10; the repeated comma of "1,000,000" can only group. "1.234.56" repeats its
    // dot but ends in two digits, which fits neither reading.
    EXPECT_EQ(result.imported, 5);
    // An amount without a sign or code is stored without a currency, shown as '-'; the user's
    // currency is not filled in for it. The fixed two decimals keep the comparison clear of how
    // SQLite prints a number.
    EXPECT_EQ(lines("SELECT card_id || ' ' || printf('%.2f', purchase_price) || ' ' || IFNULL(purchase_currency, '-') "
                    "FROM collection_items ORDER BY card_id, purchase_price;"),
              (std::vector<std::string>{"card.tcgdex.base1-14 1234.56 -", "card.tcgdex.base1-4 1250.00 USD",
                                        "card.tcgdex.base1-4 1250.00 CHF", "card.tcgdex.base1-58 4.10 EUR",
                                        "card.tcgdex.sv01-062 1000000.00 -"}));
    ASSERT_EQ(result.issues.size(), 1u) << "an amount that reads two ways is never guessed";
    EXPECT_EQ(result.issues[0].rowID + " " + result.issues[0].reason, "row-5 ambiguous-price: 1.234.56");
}

TEST_F(OtherToolsImportTest, ThisProgramsOwnFilesKeepTheirPlainAmounts)
{
    // A bulk price of three decimals reads as written in our own files, never as thousands.
    auto copy = makeItem("bulk", Keys::pikachuBase);
    copy.purchasePrice = Decimal::fromString("1.125");
    copy.purchaseCurrency = "EUR";
    copy.askingPrice = Decimal(1250);
    insert(copy);
    // Built before the loop, because each pass deletes the copy that it describes.
    const auto document =
        CollectionExportService(db()).document(CollectionExportMode::fullCollection(), true, true, "1.0.0");
    for (const auto& [name, contents] :
         {std::pair{std::string("own.json"), CollectionExportService::jsonData(document)},
          std::pair{std::string("own.csv"),
                    CollectionExportService::csv(CollectionExportMode::fullCollection(), document.collectionItems)}}) {
        // Cleared before each file, so that the one row found afterwards comes from this file.
        // collection_fts is emptied by a statement of its own.
        db().execute("DELETE FROM collection_items; DELETE FROM collection_fts;");
        EXPECT_EQ(importText(name, contents).imported, 1) << name;
        // The asking price was set as the whole number 1250; it shows as 1250.0 because SQLite
        // prints a floating-point value with its decimal part.
        EXPECT_EQ(
            lines("SELECT purchase_price || ' ' || purchase_currency || ' ' || asking_price FROM collection_items;"),
            (std::vector<std::string>{"1.125 EUR 1250.0"}))
            << name;
    }
}

TEST_F(OtherToolsImportTest, AnOldMacFileEndsItsRowsAtEachCarriageReturn)
{
    // "CSV (Macintosh)": a lone CR ends each row; a note written over two lines keeps its CR inside the quotes.
    const auto result = importText("mac.csv", "Name,Set,Number,Quantity,Notes\r"
                                              "Charizard,Base Set,4,2,\"first\rsecond\"\r"
                                              "Pikachu,Base Set,58,1,plain\r");
    // Three carriage returns lie outside quotes and end the header and two rows. The one between
    // "first" and "second" is inside quotes; taken as a row end, it would split the Charizard row.
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(lines("SELECT card_id || ' ' || quantity || ' ' || notes FROM collection_items ORDER BY card_id;"),
              (std::vector<std::string>{"card.tcgdex.base1-4 2 first\rsecond", "card.tcgdex.base1-58 1 plain"}));
}

TEST_F(OtherToolsImportTest, LanguagesNamedInTheirOwnTongueOrByCodeInAnyCaseFindTheirLanguage)
{
    const auto read = preview("languages.csv", "Name,Set,Number,Language\n"
                                               "Pikachu,Base Set,58,Deutsch\n"
                                               "Charizard,Base Set,4,Fran\u00E7ais\n"
                                               "Raichu,Base Set,14,EN\n"
                                               "Pikachu,Base Set,58,\u65E5\u672C\u8A9E\n"
                                               "Charizard,Base Set,4,Espa\u00F1ol\n"
                                               "Raichu,Base Set,14,pt-BR\n"
                                               "Pikachu,Base Set,58,Nederlands\n");
    // Names in the language itself, accented or in another script, and codes in capitals are all
    // matched. Only the seventh row is held back, so six of the seven are committed below.
    EXPECT_EQ(reviewed(read), (std::vector<std::string>{"row-6 unknown-language: Nederlands"}))
        << "a language the catalog does not know is listed, never stored as bare text";
    EXPECT_EQ(service().commit(read, ImportCollisionPolicy::addAsNew).imported, 6);
    // The regional code pt-BR is stored as plain pt with lang-pt; the region is not kept.
    EXPECT_EQ(lines("SELECT card_id || ' ' || IFNULL(language, '-') || ' ' || IFNULL(language_id, '-') FROM "
                    "collection_items ORDER BY card_id, language;"),
              (std::vector<std::string>{"card.tcgdex.base1-14 en lang-en", "card.tcgdex.base1-14 pt lang-pt",
                                        "card.tcgdex.base1-4 es lang-es", "card.tcgdex.base1-4 fr lang-fr",
                                        "card.tcgdex.base1-58 de lang-de", "card.tcgdex.base1-58 ja lang-ja"}));
}

TEST_F(OtherToolsImportTest, SetsNamedByTheAbbreviationPrintedOnTheirCardsOrTheirOnlineCodeMatch)
{
    // As the catalog stores them: the set's code is its provider id, the printed abbreviation apart.
    db().execute("UPDATE sets SET set_code = provider_set_id;"
                 "UPDATE sets SET tcg_online_code = 'BS1' WHERE id = 'set.tcgdex.base1';");
    const auto read = preview("codes.csv", "Name,Set,Number\n"
                                           "Pikachu,SVI,62\n"
                                           "Pikachu,svi,062/198\n"
                                           "Charizard,BS,4\n"
                                           "Raichu,bs1,14\n"
                                           "Pikachu,JU,58\n");
    std::vector<std::string> matched;
    // The preview is only read here and not committed; a page of ten covers all five rows.
    for (const auto& row : read.rows->page(0, 10)) {
        matched.push_back(row.id + " " + (row.cardID ? row.cardID->rawValue() : row.reason.value_or("-")));
    }
    // Case does not matter in a set code, and neither the leading zero nor the "/198" matters in a
    // number: "SVI" with 62 and "svi" with 062/198 find the same card. BS matches by the printed
    // abbreviation, bs1 by the online code set above. JU finds nothing although Base Set has a
    // Pikachu 58, so name and number do not override the set.
    EXPECT_EQ(matched,
              (std::vector<std::string>{"row-0 card.tcgdex.sv01-062", "row-1 card.tcgdex.sv01-062",
                                        "row-2 card.tcgdex.base1-4", "row-3 card.tcgdex.base1-14", "row-4 no-match"}));
}

TEST_F(OtherToolsImportTest, AUTF16FileCutShortEndsAtItsLastWholeCharacter)
{
    // Begins with the byte order mark and has no line end after the last row, so that each case
    // below can choose where the cut falls.
    const std::string text = "\uFEFFName\tSet\tNumber\tQuantity\r\n"
                             "Pikachu\tBase Set\t58\t1\r\n"
                             "Charizard\tBase Set\t4\t12";
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        // Cut after the line end: every row is whole.
        auto whole = utf16(text + "\r\n", bigEndian);
        // Removes one byte, half of the final line feed. The carriage return before it is whole
        // and ends the row. Little-endian loses the 00 and keeps 0A, big-endian the reverse, so
        // the odd byte left over differs between the passes.
        whole.pop_back();
        const auto cutAfterRow = preview("cut.csv", whole);
        EXPECT_TRUE(cutAfterRow.cutShort) << "the preview says the file was cut";
        EXPECT_EQ(cutAfterRow.rowsTotal, 2);
        EXPECT_TRUE(reviewed(cutAfterRow).empty()) << "no row is made of the cut character";

        // Cut inside the last row: its quantity lost a digit, so it is listed rather than read as 1.
        auto cutInside = utf16(text, bigEndian);
        // Here the odd byte belongs to the "2" of "12". What can still be decoded ends in "1", a
        // believable quantity but a wrong one.
        cutInside.pop_back();
        const auto cutInRow = preview("cut-row.csv", cutInside);
        // The cut row still counts in the total; it is held for review, not dropped.
        EXPECT_EQ(cutInRow.rowsTotal, 2);
        EXPECT_EQ(reviewed(cutInRow), (std::vector<std::string>{"row-1 cut-row"}));
    }
}

TEST_F(OtherToolsImportTest, AUTF8FileWithAStrayByteStaysUTF8AndListsThatRow)
{
    // A lone E9 byte is an accented e in Latin-1 but starts a longer sequence in UTF-8, and the
    // line end after it breaks that sequence. The accents in the other rows are proper UTF-8.
    const auto read = preview("stray.csv", "Name,Set,Number,Notes\n"
                                           "Pikachu,Base Set,58,trouv\u00E9 \u00E0 Gen\u00E8ve\n"
                                           "Charizard,Base Set,4,caf\xE9\n"
                                           "Raichu,Base Set,14,cr\u00E8me\n");
    // One bad byte must not switch the whole file to a single-byte encoding, which would garble
    // the accents of the two good rows.
    EXPECT_EQ(read.encoding, "UTF-8");
    EXPECT_EQ(read.strayRuns, 1);
    EXPECT_EQ(reviewed(read), (std::vector<std::string>{"row-1 stray-bytes"}));
    EXPECT_EQ(service().commit(read, ImportCollisionPolicy::addAsNew).imported, 2);
    // Sorted by card, Raichu (base1-14) comes before Pikachu (base1-58), so the notes appear in
    // the reverse of their file order.
    EXPECT_EQ(lines("SELECT notes FROM collection_items ORDER BY card_id;"),
              (std::vector<std::string>{"cr\u00E8me", "trouv\u00E9 \u00E0 Gen\u00E8ve"}));
}

TEST_F(OtherToolsImportTest, AByteOrderMarkIsDroppedBeforeTheFirstRowInEveryEncoding)
{
    // Gives the same text in four encodings. The three marked ones start with the character
    // U+FEFF, written out as its three bytes for UTF-8 and passed through utf16() for the others.
    const auto encodings = [](const std::string& text) {
        return std::vector<std::pair<std::string, std::string>>{{"UTF-8", text},
                                                                {"marked UTF-8", "\xEF\xBB\xBF" + text},
                                                                {"UTF-16LE", utf16("\uFEFF" + text)},
                                                                {"UTF-16BE", utf16("\uFEFF" + text, true)}};
    };
    // The mark stands right before an empty line. If it stayed in the text, that line would no
    // longer be blank and would be taken for the header, and the real header would become a row.
    for (const auto& [encoding, saved] : encodings("\r\nName,Set,Number\r\nPikachu,Base Set,58\r\n")) {
        const auto read = preview("blank-first.csv", saved);
        EXPECT_EQ(read.rowsTotal, 1) << encoding << ": a blank first line is skipped";
        EXPECT_EQ(read.probable, 1) << encoding;
        EXPECT_TRUE(read.unreadColumns.empty()) << encoding;
    }
    // A mark left on the first "Card Name" would make it differ from the second and hide the
    // repetition, so the error also proves that the mark is gone.
    for (const auto& [encoding, saved] : encodings("Card Name,Card Name\nPikachu,Raichu\n")) {
        try {
            preview("twice.csv", saved);
            // Reached only if the preview did not throw. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << encoding << ": a header naming a column twice was read";
        } catch (const AppError& error) {
            EXPECT_TRUE(error.detail().starts_with("import-header: repeated")) << encoding << ": " << error.detail();
        }
    }
}

TEST_F(OtherToolsImportTest, AFileWithoutALanguageHoldsTheDefaultLanguageAndAddsToTheCopiesItMatches)
{
    // Set before parsing, since the preview reports this language and the rows take it.
    SettingsStore(db()).setSetting("default_language_code", "de");
    auto german = makeItem("german", Keys::pikachuBase);
    german.conditionID = ConditionID("cond-near-mint");
    german.language = "de";
    german.languageID = LanguageID("lang-de");
    german.locationID = LocationID("loc-main");
    insert(german);
    // Differs from the first copy in having no language at all. Condition and location are the
    // same, so these two stored copies test whether a row with an assumed language joins a copy
    // with that language and one with none.
    auto unsaid = makeItem("unsaid", Keys::charizard);
    unsaid.conditionID = ConditionID("cond-near-mint");
    unsaid.locationID = LocationID("loc-main");
    insert(unsaid);

    const auto read = preview("no-language.csv",
                              "Name,Set,Number,Condition\n"
                              "Pikachu,Base Set,58,NM\n"
                              "Charizard,Base Set,4,NM\n"
                              "Raichu,Base Set,14,NM\n",
                              ImportCollisionPolicy::incrementCompatible);
    EXPECT_EQ(read.defaultLanguage, "de") << "the preview says which language the copies are given";
    EXPECT_EQ(read.defaultLanguageName, "German");
    const auto result = service().commit(read, ImportCollisionPolicy::incrementCompatible);
    // Counts rows taken in, whether they raised a stored quantity or made a new copy; here two did
    // the first and one the second.
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(count("collection_items", "id IN ('german', 'unsaid')"), 2) << "the stored copies took the rows";
    // Pikachu and Charizard each go from 1 to 2. The Charizard copy keeps its missing language
    // instead of gaining German from the row; Raichu had no stored copy and is created with
    // lang-de.
    EXPECT_EQ(lines("SELECT card_id || ' ' || quantity || ' ' || IFNULL(language_id, '-') FROM collection_items "
                    "ORDER BY card_id;"),
              (std::vector<std::string>{"card.tcgdex.base1-14 1 lang-de", "card.tcgdex.base1-4 2 -",
                                        "card.tcgdex.base1-58 2 lang-de"}));
}

TEST_F(OtherToolsImportTest, PlayedIsReadAsAGradeAndListedToCheck)
{
    const auto read = preview("played.csv", "Name,Set,Number,Condition\nPikachu,Base Set,58,Played\n");
    EXPECT_TRUE(reviewed(read).empty());
    // A remark does not hold a row back as a review reason does. The row is committed, and the
    // word is shown so that the user can check the grade chosen for it.
    ASSERT_EQ(read.remarked, 1);
    EXPECT_EQ(read.rows->remarkedRows(1).front().remarks, (std::vector<std::string>{"condition-word:Played"}));
    EXPECT_EQ(service().commit(read, ImportCollisionPolicy::addAsNew).imported, 1);
    EXPECT_EQ(lines("SELECT condition_id FROM collection_items;"),
              (std::vector<std::string>{"cond-moderately-played"}));
}

TEST_F(OtherToolsImportTest, EachFinishEditionAndStampWordFindsItsPrintOrListsTheRow)
{
    // Base Set Charizard is printed in holofoil and in a first edition; the Scarlet & Violet Pikachu in standard and
    // reverse holo. The other words name prints the catalog does not tell apart, or none at all.
    const auto read = preview("printings.csv",
                              "Name,Set,Number,Printing\n"
                              "Charizard,Base Set,4,1st Edition Holofoil\n"
                              "Charizard,Base Set,4,1st Edition\n"
                              "Charizard,Base Set,4,Unlimited\n"
                              "Charizard,Base Set,4,Holofoil\n"
                              "Charizard,Base Set,4,Shadowless\n"
                              "Charizard,Base Set,4,Cosmos Holo\n"
                              "Pikachu,Scarlet & Violet,062/198,Reverse Holo\n"
                              "Pikachu,Scarlet & Violet,062/198,Pok\u00E9 Ball Reverse Holo\n"
                              "Pikachu,Scarlet & Violet,062/198,Master Ball Reverse Holo\n"
                              "Pikachu,Scarlet & Violet,062/198,Prerelease Stamp\n"
                              "Pikachu,Base Set,58,Glitter\n",
                              ImportCollisionPolicy::incrementCompatible);
    // Two reasons are kept apart: finish-not-offered is for words that are understood but match no
    // print of this card, unknown-finish for a word that is not understood. Neither falls back to
    // the plain print, since that would record a different card from the one named.
    EXPECT_EQ(reviewed(read), (std::vector<std::string>{
                                  "row-4 finish-not-offered: Shadowless", "row-5 finish-not-offered: Cosmos Holo",
                                  "row-7 finish-not-offered: Pok\u00E9 Ball Reverse Holo",
                                  "row-8 finish-not-offered: Master Ball Reverse Holo",
                                  "row-9 finish-not-offered: Prerelease Stamp", "row-10 unknown-finish: Glitter"}));
    const auto result = service().commit(read, ImportCollisionPolicy::incrementCompatible);
    // Rows 0 and 1 both mean the first edition, rows 2 and 3 the unlimited holofoil, and row 6 the
    // reverse. With the incrementing policy these five rows become three stacks of 2, 2 and 1.
    EXPECT_EQ(result.imported, 5);
    EXPECT_EQ(result.needsReview, 6);
    // The first edition and the unlimited print stay two stacks; no copy came in without its print.
    EXPECT_EQ(lines("SELECT card_id || ' ' || IFNULL(card_variant_id, 'no print') || ' ' || quantity FROM "
                    "collection_items ORDER BY card_id, card_variant_id;"),
              (std::vector<std::string>{"card.tcgdex.base1-4 card.tcgdex.base1-4.variant.first_edition 2",
                                        "card.tcgdex.base1-4 card.tcgdex.base1-4.variant.holo 2",
                                        "card.tcgdex.sv01-062 card.tcgdex.sv01-062.variant.reverse 1"}));
}

TEST_F(OtherToolsImportTest, FoilColumnsSayingYesOrNoInAnotherLanguageMarkTheFinish)
{
    // The two columns are read together: no and yes give the reverse print, no and no the normal
    // one, yes with no or with an empty cell the holofoil. Yes and no are understood in German,
    // French and Spanish here.
    const auto result = importText("foil.csv", "Name,Set,Number,Foil,Reverse Holo\n"
                                               "Pikachu,Scarlet & Violet,062/198,Nein,Ja\n"
                                               "Pikachu,Scarlet & Violet,062/198,Non,Non\n"
                                               "Charizard,Base Set,4,S\u00ED,No\n"
                                               "Charizard,Base Set,4,Oui,\n");
    EXPECT_EQ(result.imported, 4);
    EXPECT_TRUE(result.issues.empty());
    EXPECT_EQ(
        lines("SELECT IFNULL(card_variant_id, 'no print') FROM collection_items ORDER BY card_variant_id;"),
        (std::vector<std::string>{"card.tcgdex.base1-4.variant.holo", "card.tcgdex.base1-4.variant.holo",
                                  "card.tcgdex.sv01-062.variant.normal", "card.tcgdex.sv01-062.variant.reverse"}));
}

TEST_F(OtherToolsImportTest, TabSeparatedTextIsReadAsATableWhateverTheFileIsCalled)
{
    // A ".tsv" and a spreadsheet's "Unicode text" saved as ".txt": UTF-16 with its mark, tabs, a formula's value.
    const std::string table =
        "Name\tSet\tNumber\tQuantity\r\nPikachu\tBase Set\t58\t2\r\nCharizard\tBase Set\t4\t1\r\n";
    // The third file has a .json name but holds tabbed text, so the contents decide how it is read
    // and not the extension.
    for (const auto& [name, contents] :
         {std::pair{std::string("cards.tsv"), table}, std::pair{std::string("cards.txt"), utf16("\uFEFF" + table)},
          std::pair{std::string("cards.json"), table}}) {
        db().execute("DELETE FROM collection_items; DELETE FROM collection_fts;");
        const auto read = preview(name, contents);
        EXPECT_EQ(read.probable, 2) << name;
        EXPECT_EQ(service().commit(read, ImportCollisionPolicy::addAsNew).imported, 2) << name;
        // The import session is recorded under the format that was found, "csv", for all three
        // names. The preview carries the id of its session.
        EXPECT_EQ(lines("SELECT format FROM import_sessions WHERE id = '" + read.sessionID.rawValue() + "';"),
                  (std::vector<std::string>{"csv"}))
            << name;
    }
}

TEST_F(OtherToolsImportTest, LanguageNamesOfOtherLocalesAndAnEmptyLanguageCellFindTheirLanguage)
{
    SettingsStore(db()).setSetting("default_language_code", "de");
    // The names are German, French and Spanish words for a language other than their own, such as
    // "Englisch" and "Anglais" for English. The last cell is empty.
    const auto read = preview("locales.csv", "Name,Set,Number,Language\n"
                                             "Pikachu,Base Set,58,Englisch\n"
                                             "Charizard,Base Set,4,Anglais\n"
                                             "Raichu,Base Set,14,Ingl\u00E9s\n"
                                             "Pikachu,Base Set,58,Japonais\n"
                                             "Charizard,Base Set,4,Franz\u00F6sisch\n"
                                             "Raichu,Base Set,14,\n");
    EXPECT_TRUE(reviewed(read).empty());
    EXPECT_EQ(read.defaultLanguage, "de") << "the preview says which language the empty cell was given";
    // The column counts as read although one cell is empty; only that row, Raichu, takes the
    // default language, de.
    EXPECT_TRUE(read.languageColumn);
    EXPECT_EQ(service().commit(read, ImportCollisionPolicy::addAsNew).imported, 6);
    EXPECT_EQ(lines("SELECT card_id || ' ' || IFNULL(language_id, '-') FROM collection_items ORDER BY card_id, "
                    "language_id;"),
              (std::vector<std::string>{"card.tcgdex.base1-14 lang-de", "card.tcgdex.base1-14 lang-en",
                                        "card.tcgdex.base1-4 lang-en", "card.tcgdex.base1-4 lang-fr",
                                        "card.tcgdex.base1-58 lang-en", "card.tcgdex.base1-58 lang-ja"}));
}

TEST_F(OtherToolsImportTest, AThousandsCommaASpreadsheetPutIntoOurOwnFilesIsNoDecimalMark)
{
    auto copy = makeItem("dear", Keys::charizard);
    // A whole amount is written as plain 1250 without decimals, which the search for ",1250,"
    // below relies on.
    copy.purchasePrice = Decimal(1250);
    copy.purchaseCurrency = "USD";
    insert(copy);
    const auto document =
        CollectionExportService(db()).document(CollectionExportMode::fullCollection(), true, true, "1.0.0");
    auto csv = CollectionExportService::csv(CollectionExportMode::fullCollection(), document.collectionItems);
    // The sheet re-formatted the price cell when it saved the file.
    const auto price = csv.find(",1250,");
    ASSERT_NE(price, std::string::npos) << csv;
    // Replaces six characters, the four digits and the comma on each side. The new cell needs its
    // quotes because the amount now holds a comma, which would otherwise start another column.
    csv.replace(price, 6, ",\"1,250\",");
    // A bare array of items whose price is text with a comma. It puts the same amount through the
    // JSON reader, which has no cell quoting to help it.
    const std::string list = R"([{"cardName":"Charizard","setName":"Base Set","seriesName":"Base","quantity":1,)"
                             R"("isGraded":false,"isFavorite":false,"isForTrade":false,"isForSale":false,)"
                             R"("internalCardID":"card.tcgdex.base1-4","purchasePrice":"1,250",)"
                             R"("purchaseCurrency":"USD"}])";
    for (const auto& [name, contents] :
         {std::pair{std::string("own.csv"), csv}, std::pair{std::string("list.json"), list}}) {
        db().execute("DELETE FROM collection_items; DELETE FROM collection_fts;");
        EXPECT_EQ(importText(name, contents).imported, 1) << name;
        // With the comma read as a decimal mark, the stored price would be 1.25.
        EXPECT_EQ(lines("SELECT printf('%.2f', purchase_price) || ' ' || purchase_currency FROM collection_items;"),
                  (std::vector<std::string>{"1250.00 USD"}))
            << name;
    }
}

TEST_F(OtherToolsImportTest, ACurrencyColumnIsThePricesCurrency)
{
    const auto result = importText("currency.csv", "Name,Set,Number,Price Paid,Currency\n"
                                                   "Pikachu,Base Set,58,\"12,50\",EUR\n"
                                                   "Charizard,Base Set,4,300,\u00A3\n");
    // The price cells carry no sign, so the currency can come only from its own column, which may
    // hold a code (EUR) or a sign (the pound sign, stored as GBP).
    EXPECT_EQ(result.imported, 2);
    // In "12,50" two digits follow the comma, so it is a decimal mark here, unlike the comma in
    // "1,250".
    EXPECT_EQ(lines("SELECT card_id || ' ' || printf('%.2f', purchase_price) || ' ' || purchase_currency FROM "
                    "collection_items ORDER BY card_id;"),
              (std::vector<std::string>{"card.tcgdex.base1-4 300.00 GBP", "card.tcgdex.base1-58 12.50 EUR"}));
}

// What the preview made of each row: the catalog key of the print it chose, else why it lists the row.
std::vector<std::string> outcomes(const ImportPreview& read)
{
    std::vector<std::string> rows;
    for (const auto& row : read.rows->page(0, 100)) {
        const auto item = row.payload();
        // A chosen card decides which part is shown. "no print" stands for a card that was matched
        // without a print, so a test expecting a print key fails on it; the reason appears only
        // when no card was chosen.
        rows.push_back(row.id + " " + (row.cardID ? item.variantKey.value_or("no print") : row.reason.value_or("-")));
    }
    return rows;
}

TEST_F(OtherToolsImportTest, EachWordOfAFoilOrReverseHoloColumnFindsItsPrintOrListsTheRow)
{
    // Charizard is printed in holofoil and in a first edition, the Scarlet & Violet Pikachu in standard and reverse.
    const std::string charizard = "Charizard,Base Set,4,";
    const std::string pikachu = "Pikachu,Scarlet & Violet,062/198,";
    // Each case puts one word into one column for one card. The card is a pointer to one of the
    // two row beginnings above, which outlive the table, and the outcome is written in the form
    // that outcomes() returns.
    const struct {
        const char* column;
        const char* word;
        const std::string* card;
        const char* outcome;
    } cases[] = {
        {"Foil", "Reverse Foil", &pikachu, "reverse"},
        {"Foil", "Rev. Foil", &pikachu, "reverse"},
        {"Foil", "Foil (Reverse)", &pikachu, "reverse"},
        {"Foil", "Reverse", &pikachu, "reverse"},
        {"Foil", "RH", &pikachu, "reverse"},
        {"Foil", "1st Edition", &charizard, "first_edition"},
        {"Foil", "Holo", &charizard, "holo"},
        {"Foil", "\u2611", &charizard, "holo"},
        {"Foil", "N/A", &pikachu, "normal"},
        {"Foil", "Etched", &charizard, "unknown-finish: Etched"},
        {"Foil", "R", &pikachu, "unknown-finish: R"},
        {"Foil", "*", &charizard, "unknown-finish: *"},
        {"Foil", "2", &charizard, "unknown-finish: 2"},
        {"Reverse Holo", "Reverse Foil", &pikachu, "reverse"},
        {"Reverse Holo", "RH", &pikachu, "reverse"},
        {"Reverse Holo", "\u2611", &pikachu, "reverse"},
        {"Reverse Holo", "Holo", &charizard, "holo"},
        {"Reverse Holo", "1st Edition", &charizard, "first_edition"},
        {"Reverse Holo", "N/A", &pikachu, "normal"},
        {"Reverse Holo", "Etched", &pikachu, "unknown-finish: Etched"},
        {"Reverse Holo", "R", &pikachu, "unknown-finish: R"},
        {"Reverse Holo", "*", &pikachu, "unknown-finish: *"},
        {"Reverse Holo", "2", &pikachu, "unknown-finish: 2"},
    };
    // One file per column, holding the cases of that column. A plain yes such as the ticked box
    // means the column's own finish, holo under Foil and reverse under Reverse Holo, while a word
    // that names a finish or edition wins over the heading: "Reverse" under Foil is still reverse.
    for (const char* column : {"Foil", "Reverse Holo"}) {
        SCOPED_TRACE(column);
        std::string csv = std::string("Name,Set,Number,") + column + "\n";
        std::vector<std::string> expected;
        for (const auto& [named, word, card, outcome] : cases) {
            // The comparison goes through string_view because two char pointers would be compared
            // by address and not by text.
            if (std::string_view(named) == column) {
                csv += *card + CollectionCSV::escape(word) + "\n";
                // The size before the push is the index of the row just written, which keeps the
                // expected ids in step with the row ids of the preview.
                expected.push_back("row-" + std::to_string(expected.size()) + " " + outcome);
            }
        }
        db().execute("DELETE FROM collection_items; DELETE FROM collection_fts;");
        const auto read = preview("flags.csv", csv, ImportCollisionPolicy::incrementCompatible);
        EXPECT_EQ(outcomes(read), expected);
        const auto result = service().commit(read, ImportCollisionPolicy::incrementCompatible);
        EXPECT_EQ(count("collection_items", "card_variant_id IS NULL"), 0) << "no copy came in without its print";
        // Each row is either imported or left for review, so the two counts must add up to the
        // number of rows; a lost row would show here.
        EXPECT_EQ(result.imported + result.needsReview, static_cast<std::int64_t>(expected.size()));
    }
}

TEST_F(OtherToolsImportTest, AFinishCellNamingTwoFinishesOrTwoEditionsListsTheRow)
{
    const auto read = preview("two.csv", "Name,Set,Number,Printing\n"
                                         "Charizard,Base Set,4,Holo Non-Holo\n"
                                         "Charizard,Base Set,4,\"Normal, Holofoil\"\n"
                                         "Pikachu,Scarlet & Violet,062/198,Non-Foil Reverse Holo\n"
                                         "Charizard,Base Set,4,1st Edition Unlimited\n"
                                         "Charizard,Base Set,4,1stEditionHolofoil\n");
    // Rows 0 to 2 name two finishes and row 3 two editions, so no single print fits. "Non-Holo"
    // has to be read as one word, or row 0 would seem to say holo twice. Row 4 names one edition
    // and one finish, which agree, and it is understood even without spaces.
    EXPECT_EQ(outcomes(read),
              (std::vector<std::string>{"row-0 mixed-finish: Holo Non-Holo", "row-1 mixed-finish: Normal, Holofoil",
                                        "row-2 mixed-finish: Non-Foil Reverse Holo",
                                        "row-3 mixed-finish: 1st Edition Unlimited", "row-4 first_edition"}));
    const auto result = service().commit(read, ImportCollisionPolicy::addAsNew);
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(result.needsReview, 4);
}

TEST_F(OtherToolsImportTest, EditionAndStampColumnsAreReadAsTheFinishColumnsWordsAre)
{
    const auto read = preview("editions.csv", "Name,Set,Number,Printing,Edition,Stamp\n"
                                              "Charizard,Base Set,4,Holofoil,1st Edition,\n"
                                              "Charizard,Base Set,4,Holofoil,Unlimited,\n"
                                              "Charizard,Base Set,4,Holofoil,Normal,No\n"
                                              "Charizard,Base Set,4,,1st Edition,\n"
                                              "Charizard,Base Set,4,1st Edition Holofoil,Unlimited,\n"
                                              "Pikachu,Scarlet & Violet,062/198,Reverse Holo,,Prerelease\n"
                                              "Pikachu,Scarlet & Violet,062/198,Reverse Holo,,Pok\u00E9mon Center\n");
    // The three columns are judged as one description. "Normal" as an edition and "No" as a stamp
    // add nothing, so row 2 stays holo. Row 4 contradicts itself across two cells, and its reason
    // quotes both. Row 5 is understood but not offered for this card; row 6 names only the cell
    // that was not understood.
    EXPECT_EQ(outcomes(read),
              (std::vector<std::string>{"row-0 first_edition", "row-1 holo", "row-2 holo", "row-3 first_edition",
                                        "row-4 mixed-finish: 1st Edition Holofoil, Unlimited",
                                        "row-5 finish-not-offered: Reverse Holo, Prerelease",
                                        "row-6 unknown-finish: Pok\u00E9mon Center"}));
    EXPECT_TRUE(read.unreadColumns.empty());
}

TEST_F(OtherToolsImportTest, ARowOfQuantityZeroIsNoCopyInAnyFileOrInOurOwnChecklist)
{
    const auto csv = preview("zero.csv", "Name,Set,Number,Quantity,Notes\n"
                                         "Pikachu,Base Set,58,0,missing\n"
                                         "Charizard,Base Set,4,2,\n");
    // Quantity 0 must not be raised to 1: the row says that the card is missing, and importing it
    // would invent a copy.
    EXPECT_EQ(reviewed(csv), (std::vector<std::string>{"row-0 no-copies"}));
    const auto result = service().commit(csv, ImportCollisionPolicy::addAsNew);
    EXPECT_EQ(result.imported, 1);
    // One row came in but it holds two copies; imported counts rows, copies adds up their
    // quantities.
    EXPECT_EQ(result.copies, 2);
    ASSERT_EQ(result.issues.size(), 1u) << "the row is listed as not imported";
    EXPECT_EQ(result.issues[0].reason, "no-copies");
    EXPECT_EQ(lines("SELECT card_id || ' ' || quantity FROM collection_items;"),
              (std::vector<std::string>{"card.tcgdex.base1-4 2"}));

    // Our own checklist of Base Set, read back: the copy held comes in, the missing cards do not.
    const auto checklist = CollectionExportService::jsonData(CollectionExportService(db()).document(
        CollectionExportMode::setChecklist(SetID("set.tcgdex.base1")), true, true, "1.0.0"));
    // Must come after the checklist was built, because the checklist takes its owned quantities
    // from these rows.
    db().execute("DELETE FROM collection_items; DELETE FROM collection_fts;");
    const auto read = preview("checklist.json", checklist);
    // Without at least one missing card the next checks would expect zero invalid rows and prove
    // nothing.
    ASSERT_GT(read.rowsTotal, 1);
    // Every row but the Charizard has quantity 0, so all the others are counted as invalid and
    // later left for review. The held copy returns with its quantity of 2.
    EXPECT_EQ(read.invalid, read.rowsTotal - 1);
    const auto back = service().commit(read, ImportCollisionPolicy::addAsNew);
    EXPECT_EQ(back.imported, 1);
    EXPECT_EQ(back.needsReview, read.rowsTotal - 1);
    EXPECT_EQ(lines("SELECT card_id || ' ' || quantity FROM collection_items;"),
              (std::vector<std::string>{"card.tcgdex.base1-4 2"}));
}

TEST_F(OtherToolsImportTest, AQuantityHeadedInAnotherLanguageIsReadAndAFileWithoutOneSaysSo)
{
    for (const char* header :
         {"Qt\u00E9", "Quantit\u00E9", "Anzahl", "Cantidad", "Quantit\u00E0", "Aantal", "\u6570\u91CF"}) {
        SCOPED_TRACE(header);
        const auto read =
            preview("counted.csv", std::string("Name,Set,Number,") + header + "\nCharizard,Base Set,4,3\n");
        EXPECT_TRUE(read.unreadColumns.empty());
        EXPECT_TRUE(read.quantityColumn);
        // Three differs from the single copy that a row gets when no quantity is read, so a column
        // that was found but ignored would fail here.
        EXPECT_EQ(read.rows->page(0, 1).front().payload().quantity, 3);
    }
    // The question mark keeps this heading from being recognised. The column is then named as
    // unread and the 3 in it is not used.
    const auto uncounted = preview("uncounted.csv", "Name,Set,Number,Menge?\nCharizard,Base Set,4,3\n");
    EXPECT_FALSE(uncounted.quantityColumn) << "the preview says every row comes in as one copy";
    EXPECT_EQ(uncounted.unreadColumns, std::vector<std::string>{"Menge?"});
}

TEST_F(OtherToolsImportTest, AJSONListInUTF16IsReadAndKeysThatAreNotOursAreNamed)
{
    // Both objects carry a key that the importer does not use, and the first also has "sku" with
    // an object as its value.
    const std::string list = R"([{"cardName":"Charizard","setName":"Base Set","seriesName":"Base","quantity":2,)"
                             R"("isGraded":false,"isFavorite":false,"isForTrade":false,"isForSale":false,)"
                             R"("internalCardID":"card.tcgdex.base1-4","tcgplayerId":"42","sku":{"id":7}},)"
                             R"({"cardName":"Pikachu","setName":"Base Set","seriesName":"Base","quantity":1,)"
                             R"("isGraded":false,"isFavorite":false,"isForTrade":false,"isForSale":false,)"
                             R"("internalCardID":"card.tcgdex.base1-58","tcgplayerId":"43"}])";
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        db().execute("DELETE FROM collection_items; DELETE FROM collection_fts;");
        const auto read = preview("list.json", utf16("\uFEFF" + list, bigEndian));
        EXPECT_EQ(read.encoding, "UTF-16");
        // A key is listed once however many items hold it, in the order of first appearance, and
        // the "id" inside "sku" is not listed by itself.
        EXPECT_EQ(read.unreadKeys, (std::vector<std::string>{"tcgplayerId", "sku"}));
        const auto result = service().commit(read, ImportCollisionPolicy::addAsNew);
        EXPECT_EQ(result.imported, 2);
        // Two rows with quantities 2 and 1.
        EXPECT_EQ(result.copies, 3) << "the copies, not the rows, are counted";
    }
}

} // namespace
} // namespace tessavane
