/*
 * Checks how collection files, the app's own and those of other tools, are turned into items. For
 * CSV the reader settles the encoding and the delimiter, matches header names to fields, and then
 * reads the cells row by row, returning the items or passing them to a callback. It also reports
 * what a caller may want to show: the encoding, the columns it did not read, counts it could not
 * read and a language taken from the default. Conditions are kept as written and translated by a
 * separate reader, and JSON is read either as a full document or as a bare list of items.
 */
#include "foundation/errors/app_error.h"
#include "foundation/json/json_coding.h"
#include "foundation/text/unicode_scalars.h"
#include "models/portability/collection_import_reader.h"
#include "models/portability/import_condition_reader.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tessavane {
namespace {

// Reads a CSV text that should hold exactly one item, so a delimiter line or a header taken for a
// card fails here too. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
// function that returns a value; the blank item then avoids calling front on an empty list.
CollectionExportItem onlyItem(const std::string& csv)
{
    std::istringstream input(csv);
    const auto contents = CollectionImportReader::readCSV(input);
    EXPECT_EQ(contents.items.size(), 1u) << csv;
    return contents.items.empty() ? CollectionExportItem{} : contents.items.front();
}

TEST(CollectionImportReader, ReadsCSVCellsByHeaderName)
{
    // An empty quantity cell counts as one copy, but zero and negative numbers are kept as written
    // and not refused or raised to 1.
    const struct {
        const char* quantity;
        std::int64_t expected;
    } quantities[] = {{"3", 3}, {"0", 0}, {"-2", -2}, {"+4", 4}, {"", 1}};
    for (const auto& [quantity, expected] : quantities) {
        const auto item = onlyItem(std::string("Card Name,Quantity\nPikachu,") + quantity);
        EXPECT_EQ(item.quantity, expected) << quantity;
        EXPECT_FALSE(item.quantityUnreadable) << quantity;
    }

    const auto item = onlyItem("Card Name,Set,Set Name,Raw/Graded,Favorite,Foil Type,Notes,Extra\n"
                               "Pikachu,,Base Set,Graded,true,Reverse Holofoil,'=cmd,ignored");
    EXPECT_EQ(item.setName, "Base Set") << "\"Set\" is empty, so \"Set Name\" counts";
    // The capital matters here: "Graded" leaves the copy raw, while "graded" in the same column
    // makes it a graded one.
    EXPECT_FALSE(item.isGraded);
    // The word "true" does not set the favorite flag either.
    EXPECT_FALSE(item.isFavorite);
    // A finish that is recognised in one cell fills both the variant key and the foil type.
    EXPECT_EQ(item.variantKey, "reverse");
    EXPECT_EQ(item.foilType, "reverse_holofoil");
    EXPECT_EQ(item.notes, "=cmd") << "the guard is dropped";

    // A finish that is not recognised is kept as the variant's name, with the key and the foil
    // type left unset so that no finish is made up.
    const auto unknownFinish = onlyItem("Card Name,Variant\nPikachu,Shadowless");
    EXPECT_EQ(unknownFinish.variantName, "Shadowless");
    EXPECT_FALSE(unknownFinish.variantKey || unknownFinish.foilType);
}

TEST(CollectionImportReader, TakesTheHeadersOfOtherCollectionTools)
{
    // The first header follows a byte-order mark and has blanks around it, and it must still
    // match. A set code is taken as the set's name when it is what the file offers.
    const auto item = onlyItem("\xEF\xBB\xBF Name ,Set Code,Card Number,Qty,Condition,Storage Location\n"
                               "Pikachu,BS,58/102,3,NM,");
    EXPECT_EQ(item.cardName, "Pikachu");
    EXPECT_EQ(item.setName, "BS");
    EXPECT_EQ(item.collectorNumber, "58/102");
    EXPECT_EQ(item.quantity, 3);
    EXPECT_EQ(item.conditionCode, "NM") << "the condition is read at the match, never dropped here";
    EXPECT_EQ(item.locationPath, "") << "an empty location cell keeps the copy without one";
    // A missing column leaves the path unset, which is distinct from the empty path that an empty
    // cell gives above.
    EXPECT_FALSE(onlyItem("Name,Number,Count\nPikachu,58,2").locationPath) << "no column: nothing said";
    EXPECT_EQ(onlyItem("Card Name,Name\nPikachu,Other").cardName, "Pikachu") << "the first name in the header counts";

    // A store's app names its products with their number and gives the bare name beside it.
    const auto product = onlyItem("Quantity,Name,Simple Name,Set,Card Number,Printing\n"
                                  "2,Pikachu - 058/102,Pikachu,Base Set,058/102,Holofoil");
    EXPECT_EQ(product.cardName, "Pikachu");
    EXPECT_EQ(product.collectorNumber, "058/102");
    EXPECT_EQ(onlyItem("Name,Simple Name\nPikachu - 058/102,").cardName, "Pikachu - 058/102")
        << "an empty bare name leaves the product's";
    EXPECT_EQ(onlyItem("Simple Name,Number\nPikachu,58").cardName, "Pikachu") << "the bare name alone names the card";

    // A card-sleeve maker's scanning app: its purchase columns.
    std::istringstream bought(
        "\"sep=,\"\nFolder Name,Quantity,Card Name,Set Name,Card Number,Price Bought,Date Bought\n"
        "Binder A,1,Alakazam,Base Set,1,12.00,2023-04-05\n");
    const auto contents = CollectionImportReader::readCSV(bought);
    ASSERT_EQ(contents.items.size(), 1u);
    EXPECT_EQ(contents.items.front().purchasePrice, "12.00");
    EXPECT_EQ(contents.items.front().purchaseDate, "2023-04-05");
    // A column that is not read is reported by its header name, so the caller can tell the user
    // what was left out.
    EXPECT_EQ(contents.unreadColumns, std::vector<std::string>{"Folder Name"});
}

TEST(CollectionImportReader, ReadsConditionsInCollectorsWords)
{
    // Case, blanks, hyphens and underscores make no difference to a grade's name. A range takes
    // its lower end whichever way round it is written: NM/M and M/NM both give near_mint, and
    // EX/NM gives lightly_played because EX alone does.
    const struct {
        const char* text;
        const char* code;
    } cases[] = {
        {"Mint", "mint"},
        {"Near Mint", "near_mint"},
        {"NM", "near_mint"},
        {"near_mint", "near_mint"},
        {" near-mint ", "near_mint"},
        {"NearMint", "near_mint"},
        {"LightPlayed", "lightly_played"},
        {"Light Played", "lightly_played"},
        {"Lightly Played", "lightly_played"},
        {"LP", "lightly_played"},
        {"Excellent", "lightly_played"},
        {"moderately played", "moderately_played"},
        {"MP", "moderately_played"},
        {"HEAVILY PLAYED", "heavily_played"},
        {"HP", "heavily_played"},
        {"Damaged", "damaged"},
        {"DMG", "damaged"},
        {"Played", "moderately_played"},
        // Marketplaces' codes: a range as its lower grade, a grade with its "+" or "-" as the grade.
        {"NM/M", "near_mint"},
        {"M/NM", "near_mint"},
        {"NM-MT", "near_mint"},
        {"Near-Mint/Mint", "near_mint"},
        {"NM+", "near_mint"},
        {"EX+", "lightly_played"},
        {"EX/NM", "lightly_played"},
        {"MT", "mint"},
        {"GD", "moderately_played"},
        {"Poor", "damaged"},
    };
    for (const auto& [text, code] : cases) {
        // The expected code is wrapped in an optional string so that the texts are compared and a
        // missing result counts as a mismatch.
        EXPECT_EQ(ImportConditionReader::conditionCode(text), std::optional<std::string>(code)) << text;
    }
    // Both ends of a range must be known, so NM/Gem gives nothing even though NM is a grade. A
    // sign without a grade, or several signs after one, is refused as well.
    for (const char* unreadable : {"Gem Mint", "", "NMM", "NM/Gem", "+", "EX++-"}) {
        EXPECT_FALSE(ImportConditionReader::conditionCode(unreadable)) << unreadable;
    }
    // These texts do get a code, but with some loss: NM/M drops its upper end and EX+ its sign. NM
    // is exact and is therefore not marked.
    for (const char* nearest : {"NM/M", "EX+", "NM-", "GD"}) {
        EXPECT_TRUE(ImportConditionReader::isNearestGrade(nearest)) << nearest << " is listed to check";
    }
    EXPECT_FALSE(ImportConditionReader::isNearestGrade("NM"));
}

TEST(CollectionImportReader, CSVNotInUTF8IsReadAsWindows1252FromItsFirstRow)
{
    // As a spreadsheet saves it in its Western code page: accents, a euro sign and CRLF line ends, the only byte that
    // is not UTF-8 far past the first piece read.
    std::string saved = "Card Name,Set,Notes\r\nPikachu,Base Set,plain\r\n";
    // The rows add up to roughly 139,000 bytes of plain ASCII, which is valid in both encodings
    // and gives no early hint of the right one.
    for (int row = 0; row < 5000; ++row) {
        saved += "Pikachu,Base Set,fine " + std::to_string(row) + "\r\n";
    }
    // The literal is split because a hex escape takes in all hex digits that follow it: without
    // the breaks, the b after \xE9 and the 5 after \x80 would become part of the escapes.
    saved += "Flab\xE9"
             "b\xE9,Pok\xE9mon GO,caf\xE9 cr\xE8me \x80"
             "5\r\n";
    std::istringstream input(saved);
    std::vector<CollectionExportItem> delivered;
    const auto contents =
        CollectionImportReader::readCSV(input, [&](CollectionExportItem&& item) { delivered.push_back(item); });
    // One plain row, 5000 numbered rows and the accented one make 5002. An exact count matters
    // because the encoding is settled late: rows must not be delivered a second time when the
    // reading changes over.
    ASSERT_EQ(delivered.size(), 5002u);
    EXPECT_EQ(delivered.front().notes, "plain");
    EXPECT_EQ(delivered.back().cardName, "Flab\u00E9b\u00E9");
    EXPECT_EQ(delivered.back().setName, "Pok\u00E9mon GO");
    // Byte 80 is the euro sign in Windows-1252, whereas in Latin-1 it is a control character, so
    // this tells the two apart.
    EXPECT_EQ(delivered.back().notes, "caf\u00E9 cr\u00E8me \u20AC5");
    EXPECT_EQ(contents.encoding, "Windows-1252");

    // Accents alone do not cause the switch; text that is valid UTF-8 is reported as such.
    std::istringstream utf8("Card Name\nFlab\u00E9b\u00E9");
    EXPECT_EQ(CollectionImportReader::readCSV(utf8).encoding, "UTF-8");
}

TEST(CollectionImportReader, ReadsASpreadsheetsUnicodeTextInEitherByteOrder)
{
    // A spreadsheet's "Unicode text": UTF-16 with its byte-order mark, tabs between cells and CRLF line ends, long
    // enough to be read in several pieces.
    std::string text = "\uFEFFName\tSet\tNumber\tQuantity\tNotes\r\n";
    for (int row = 0; row < 4000; ++row) {
        text += "Pikachu\tBase Set\t58\t1\tfine " + std::to_string(row) + "\r\n";
    }
    text += "Flab\u00E9b\u00E9\tPok\u00E9mon GO\t12\t3\tcaf\u00E9 \u20AC5 \U0001F0CF\r\n";
    // The text is taken apart into code points so that the test can build the UTF-16 bytes itself,
    // independently of the reader's own conversion.
    const auto scalars = UnicodeScalars::decode(text);
    ASSERT_TRUE(scalars);
    for (const bool bigEndian : {false, true}) {
        std::string saved;
        // Writes one 16-bit unit as two bytes. The letter P, 0050, becomes 50 00 in little-endian
        // order and 00 50 in big-endian order.
        const auto put = [&](std::uint16_t unit) {
            saved.push_back(static_cast<char>(bigEndian ? unit >> 8 : unit & 0xFF));
            saved.push_back(static_cast<char>(bigEndian ? unit & 0xFF : unit >> 8));
        };
        for (const char32_t scalar : *scalars) {
            // Code points from 10000 up need two units. For the playing card 1F0CF, taking off
            // 10000 leaves F0CF; its upper bits give D83C and its lower ten bits give DCCF.
            if (scalar >= 0x10000) {
                put(static_cast<std::uint16_t>(0xD800 + ((scalar - 0x10000) >> 10)));
                put(static_cast<std::uint16_t>(0xDC00 + ((scalar - 0x10000) & 0x3FF)));
            } else {
                put(static_cast<std::uint16_t>(scalar));
            }
        }
        std::istringstream input(saved);
        const auto contents = CollectionImportReader::readCSV(input);
        ASSERT_EQ(contents.items.size(), 4001u) << bigEndian;
        EXPECT_EQ(contents.encoding, "UTF-16");
        // An empty list shows that the byte-order mark did not stick to the first header and that
        // the tabs split the line into five known names.
        EXPECT_TRUE(contents.unreadColumns.empty());
        EXPECT_EQ(contents.items.front().cardName, "Pikachu");
        const auto& last = contents.items.back();
        EXPECT_EQ(last.cardName, "Flab\u00E9b\u00E9");
        EXPECT_EQ(last.setName, "Pok\u00E9mon GO");
        EXPECT_EQ(last.collectorNumber, "12");
        EXPECT_EQ(last.quantity, 3);
        EXPECT_EQ(last.notes, "caf\u00E9 \u20AC5 \U0001F0CF");
    }
}

TEST(CollectionImportReader, TakesTheDelimiterASepLineNames)
{
    // The line may be in capitals, in quotes or after a byte-order mark, and it may name a tab.
    // The delimiter also affects numbers: in the semicolon file 1.000 is a thousand copies. The
    // unquoted comma in "Pikachu, Jr" shows that the named delimiter is used and not a guessed
    // one.
    const struct {
        const char* csv;
        std::int64_t quantity;
    } cases[] = {
        {"sep=;\nName;Set;Number;Quantity\nPikachu, Jr;Base Set;58;1.000", 1000},
        {"SEP=;\r\nName;Set;Number;Quantity\r\nPikachu, Jr;Base Set;58;2\r\n", 2},
        {"\xEF\xBB\xBFsep=\t\nName\tSet\tNumber\tQuantity\nPikachu, Jr\tBase Set\t58\t3", 3},
        {"sep=,\nName,Set,Number,Quantity\n\"Pikachu, Jr\",Base Set,58,\"1,000\"", 1000},
        {"\"sep=;\"\r\nName;Set;Number;Quantity\r\nPikachu, Jr;Base Set;58;4\r\n", 4},
    };
    for (const auto& [csv, quantity] : cases) {
        const auto item = onlyItem(csv);
        EXPECT_EQ(item.cardName, "Pikachu, Jr") << csv;
        EXPECT_EQ(item.setName, "Base Set") << csv;
        EXPECT_EQ(item.quantity, quantity) << csv;
    }
}

TEST(CollectionImportReader, ReadsAFileTypedByHandWithBlanksAfterItsCommas)
{
    // Blanks are cut from the header names as well as from the cells; otherwise " Set" would match
    // no known column.
    const auto item = onlyItem("Name, Set, Number, Quantity, Condition, Language, Grade, Storage Location, Notes\n"
                               "Pikachu , Base Set, 58/102 , 2, NM, en, PSA 9, Binder, kept as written \n");
    EXPECT_EQ(item.cardName, "Pikachu");
    EXPECT_EQ(item.setName, "Base Set");
    EXPECT_EQ(item.collectorNumber, "58/102");
    EXPECT_EQ(item.quantity, 2);
    EXPECT_EQ(item.conditionCode, "NM");
    EXPECT_EQ(item.languageCode, "en");
    // "PSA 9" in the Grade cell is enough to mark the copy as graded, as this file has no
    // Raw/Graded column to say otherwise.
    EXPECT_TRUE(item.isGraded);
    EXPECT_EQ(item.gradingCompany, "PSA");
    EXPECT_EQ(item.grade, "9");
    EXPECT_EQ(item.locationPath, " Binder") << "a location keeps its name as written";
    // Notes are free text, so the blanks on both sides survive, unlike those around the name or
    // the number.
    EXPECT_EQ(item.notes, " kept as written ");
    EXPECT_EQ(onlyItem("Name,Set,Set Name\nPikachu,  ,Base Set").setName, "Base Set") << "a blank cell is an empty one";
}

TEST(CollectionImportReader, ReadsCountsAsOtherToolsWriteThemAndMarksTheRest)
{
    // An x before or after the number is allowed once. Separators must form groups of three
    // digits, so 1,000 is read but 1,00 and 10,00,0 are not, and a fraction must be zero, so 4.0
    // passes and 2.5 fails. The count of twenty nines is larger than a 64-bit integer can hold and
    // is refused instead of being cut short.
    const struct {
        const char* csv;
        std::optional<std::int64_t> count;
    } cases[] = {
        {"Card Name,Quantity\nPikachu,2x", 2},
        {"Card Name,Quantity\nPikachu,x3", 3},
        {"Card Name,Quantity\nPikachu,X 3", 3},
        {"Card Name,Quantity\nPikachu,\"1,000\"", 1000},
        {"Card Name,Quantity\nPikachu,\"12,345,678\"", 12345678},
        {"Card Name,Quantity\nPikachu,4.0", 4},
        {"Card Name,Quantity\nPikachu, 3 ", 3},
        {"Card Name;Quantity\nPikachu;1.000", 1000},
        {"Card Name;Quantity\nPikachu;4,0", 4},
        {"Card Name,Quantity\nPikachu,2.5", std::nullopt},
        {"Card Name,Quantity\nPikachu,\"1,00\"", std::nullopt},
        {"Card Name,Quantity\nPikachu,\"10,00,0\"", std::nullopt},
        {"Card Name,Quantity\nPikachu,abc", std::nullopt},
        {"Card Name,Quantity\nPikachu,x", std::nullopt},
        {"Card Name,Quantity\nPikachu,2xx", std::nullopt},
        {"Card Name,Quantity\nPikachu,99999999999999999999", std::nullopt},
    };
    for (const auto& [csv, count] : cases) {
        const auto item = onlyItem(csv);
        // An unreadable count differs from an empty cell, which gives 1 and is not marked. Callers
        // must look at this flag before using the 0.
        EXPECT_EQ(item.quantityUnreadable, !count) << csv;
        EXPECT_EQ(item.quantity, count.value_or(0)) << csv << ": an unread count is never taken as 1";
    }
}

TEST(CollectionImportReader, ReadsASpreadsheetsDialectAndHeaderInAnyCase)
{
    // The delimiter is found from the header, and a quoted cell may still contain it: the
    // semicolon in "Pikachu; Jr" does not split the name.
    const auto semicolons = onlyItem("CARD NAME; set ;COLLECTOR NUMBER;QTY;Purchase price\r\n"
                                     "\"Pikachu; Jr\";Base Set;58;2;12,50\r\n");
    EXPECT_EQ(semicolons.cardName, "Pikachu; Jr");
    EXPECT_EQ(semicolons.setName, "Base Set");
    EXPECT_EQ(semicolons.collectorNumber, "58");
    EXPECT_EQ(semicolons.quantity, 2);
    // The price stays as the cell's text, decimal comma included; turning such text into an amount
    // is the work of ImportMoneyParser.
    EXPECT_EQ(semicolons.purchasePrice, "12,50");

    // The tabs in the header decide, so the comma in the card's name is ordinary text and needs no
    // quotes.
    const auto tabs = onlyItem("product name\tExpansion\tnumber\nPikachu, the mouse\tBase Set\t58");
    EXPECT_EQ(tabs.cardName, "Pikachu, the mouse");
    EXPECT_EQ(tabs.setName, "Base Set");
    EXPECT_EQ(tabs.collectorNumber, "58");
    // This header has one comma and one semicolon, and the comma is taken.
    EXPECT_EQ(onlyItem("Name,Note;s\nPikachu,a;b").cardName, "Pikachu") << "a header with more commas is commas";
}

TEST(CollectionImportReader, ReadsFinishAndDateColumnsIntoTheCopysFields)
{
    // Foil may hold a plain yes or no or the name of a finish. A yes under Reverse Holo overrides
    // both "no" under Foil and "Normal" under Printing, and a finish named under Printing
    // overrides "no" under Foil. Empty cells give no finish at all, which is not the same as the
    // standard finish that "no" stands for.
    const struct {
        const char* csv;
        std::optional<std::string> foilType;
    } cases[] = {
        {"Name,Printing\nPikachu,Holofoil", "holofoil"},
        {"Name,Printing\nPikachu,Reverse Holofoil", "reverse_holofoil"},
        {"Name,Printing\nPikachu,Normal", "standard"},
        {"Name,Foil\nPikachu,Yes", "holofoil"},
        {"Name,Foil\nPikachu,no", "standard"},
        {"Name,Foil\nPikachu,Reverse Holo", "reverse_holofoil"},
        {"Name,Foil,Reverse Holo\nPikachu,no,yes", "reverse_holofoil"},
        {"Name,Foil,Reverse Holo\nPikachu,,", std::nullopt},
        {"Name,reverse holo\nPikachu,TRUE", "reverse_holofoil"},
        {"Name,Printing,Foil\nPikachu,Holofoil,no", "holofoil"},
        {"Name,Printing,Reverse Holo\nPikachu,Normal,Yes", "reverse_holofoil"},
    };
    for (const auto& [csv, foilType] : cases) {
        EXPECT_EQ(onlyItem(csv).foilType, foilType) << csv;
    }
    // The date is likewise kept as text and not parsed at this stage.
    EXPECT_EQ(onlyItem("Name,Date Acquired\nPikachu,2021-06-30").purchaseDate, "2021-06-30");
}

TEST(CollectionImportReader, ReadsAGradeWrittenInOneCellAsASlabOrARawCopy)
{
    // A grade cell is split into company and number even without a blank between them, and the
    // company keeps its case: cgc10 gives cgc and 10. If a company column is filled, its value
    // stands and the cell adds just the number, so PSA beside BGS 9 gives PSA and 9. The words raw
    // and Ungraded leave the grade itself unset.
    const struct {
        const char* csv;
        bool graded;
        std::optional<std::string> company;
        std::optional<std::string> grade;
    } cases[] = {
        {"Name,Grade\nCharizard,PSA 9", true, "PSA", "9"},
        {"Name,Grade\nCharizard,BGS 9.5", true, "BGS", "9.5"},
        {"Name,Grade\nCharizard,cgc10", true, "cgc", "10"},
        {"Name,Grade\nCharizard,Ungraded", false, std::nullopt, std::nullopt},
        {"Name,Grade\nCharizard, raw ", false, std::nullopt, std::nullopt},
        {"Name,Grading Company,Grade\nCharizard,CGC,8.5", true, "CGC", "8.5"},
        {"Name,Grading Company,Grade\nCharizard,PSA,BGS 9", true, "PSA", "9"},
        // Words it cannot tell are kept as written, the copy raw.
        {"Name,Grade\nCharizard,Gem Mint", false, std::nullopt, "Gem Mint"},
        // Our own columns say whether the copy is graded.
        {"Name,Raw/Graded,Grade\nCharizard,raw,PSA 9", false, std::nullopt, "PSA 9"},
        {"Name,Raw/Graded,Grading Company,Grade\nCharizard,graded,PSA,10", true, "PSA", "10"},
    };
    for (const auto& [csv, graded, company, grade] : cases) {
        const auto item = onlyItem(csv);
        EXPECT_EQ(item.isGraded, graded) << csv;
        EXPECT_EQ(item.gradingCompany, company) << csv;
        EXPECT_EQ(item.grade, grade) << csv;
    }
}

TEST(CollectionImportReader, NamesTheColumnsItDoesNotReadAndDefaultsTheLanguage)
{
    // Name comes first and is used, so Product Name counts as unread although it could name the
    // card in another file. The column with an empty header is not reported, and Market Price is
    // reported without its blanks.
    const std::string csv =
        "\xEF\xBB\xBFName,Set,Rarity, Market Price ,Product Name,,Number\nPikachu,Base Set,C,1,x,,58";
    std::istringstream input(csv);
    // The empty second argument means no callback, so the items are collected in the result.
    const auto contents = CollectionImportReader::readCSV(input, {}, {.defaultLanguageCode = "de"});
    EXPECT_EQ(contents.unreadColumns, (std::vector<std::string>{"Rarity", "Market Price", "Product Name"}));
    ASSERT_EQ(contents.items.size(), 1u);
    EXPECT_EQ(contents.items[0].languageCode, "de") << "a file naming no language holds cards in the default one";
    // The flag lets a caller tell an assumed language from one that the file states.
    EXPECT_TRUE(contents.languageFromDefault);
    // The first read has used up its stream, so the second needs a new one over the same text.
    std::istringstream again(csv);
    EXPECT_FALSE(CollectionImportReader::readCSV(again).items[0].languageCode) << "without a default, none";
    EXPECT_FALSE(onlyItem("Name,Language\nPikachu,").languageCode) << "an empty language cell stays unsaid";
    EXPECT_EQ(onlyItem("Name,Lang\nPikachu,ja").languageCode, "ja");
}

TEST(CollectionImportReader, CSVWithoutRowsGivesNoItems)
{
    // Neither an empty file nor a header on its own is an error; both simply give an empty list.
    for (const char* csv : {"", "Card Name,Set"}) {
        std::istringstream input(csv);
        EXPECT_TRUE(CollectionImportReader::readCSV(input).items.empty()) << csv;
    }
}

TEST(CollectionImportReader, ReadsJSONItemByItemWithItsVariants)
{
    // The item carries the eight required keys, with empty strings for its set and series, plus
    // one optional key.
    const std::string item = R"({"cardName":"Pikachu","setName":"","seriesName":"","quantity":2,"isGraded":false,)"
                             R"("isFavorite":false,"isForTrade":false,"isForSale":true,"notes":"a/b"})";
    const std::string variant = R"({"cardID":"c","provider":"p","providerCardID":"pc","variantID":"v",)"
                                R"("providerVariantKey":"k","displayName":"d","provenance":"provider_confirmed"})";
    // The items come before the format and version keys, so the reader meets them before it knows
    // either. The version 7 and the nested unknown object must not stop it.
    std::istringstream document(R"({"appVersion":"1","collectionItems":[)" + item + "," + item +
                                R"(],"enrichedVariants":[)" + variant +
                                R"(],"exportedAt":"x","format":"tessavane-collection","format_version":7,)"
                                R"("locations":[{"id":"l","name":"n","kind":"box","path":"n"}],"version":1,)"
                                R"("wishlist":[],"unknown":{"deep":[1,2]}})");
    const auto contents = CollectionImportReader::readJSON(document);
    ASSERT_EQ(contents.items.size(), 2u);
    ASSERT_EQ(contents.locations.size(), 1u);
    EXPECT_EQ(contents.locations[0].kind, "box");
    EXPECT_EQ(contents.items[1].notes, "a/b");
    EXPECT_TRUE(contents.items[1].isForSale);
    ASSERT_EQ(contents.enrichedVariants.size(), 1u);
    EXPECT_EQ(contents.enrichedVariants[0].providerVariantKey, "k");

    // A list of items without the surrounding document is accepted too.
    std::istringstream bareList("[" + item + "]");
    EXPECT_EQ(CollectionImportReader::readJSON(bareList).items.size(), 1u);
    // All four texts are valid JSON of the wrong shape: a document without its lists, an item with
    // a quantity given as a string, a list holding a number, and a bare string. For the second,
    // the item's closing brace is cut off so that another quantity key can be appended.
    for (const std::string& broken : {std::string(R"({"format":"tessavane-collection"})"),
                                      "[" + item.substr(0, item.size() - 1) + R"(,"quantity":"2"})" + "]",
                                      std::string("[1]"), std::string("\"text\"")}) {
        std::istringstream input(broken);
        EXPECT_THROW(CollectionImportReader::readJSON(input), JSONCoding::DecodingError) << broken;
    }
}

} // namespace
} // namespace tessavane
