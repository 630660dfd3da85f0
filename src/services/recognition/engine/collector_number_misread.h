#pragma once

#include "models/recognition/extracted_card_metadata.h"
#include "models/recognition/ocr_observation.h"
#include "models/recognition/recognition_catalog_row.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessavane {

// A blurred footer is sometimes read one digit off: a digit too many ("127/146" for a Squirtle printed 12/146), one
// lost ("3/93" for 83/93) or one misread ("215/150" for 115/150), and the number then names a card of another name,
// or a printing of the name in another set. The name read decides between the two readings when they disagree. Pure.
namespace CollectorNumberMisread {

// The printed number of the one row named as read whose number is one digit off the number read and whose set total
// is the total read; none unless a name and a total were read and no row agrees with the number, the total and the
// name read all at once.
std::optional<std::string> numberOfTheNameRead(const ExtractedCardMetadata& metadata,
                                               const std::vector<RecognitionCatalogRow>& rows);

// The total of the rows named as read that bear the number read and print a total one digit off the total read
// ("106/210" for a card printed 106/110); none unless a name, a number and a total were read, no such row prints the
// total read and the rows a digit off print one total.
std::optional<std::string> totalOfTheNumberRead(const ExtractedCardMetadata& metadata,
                                                const std::vector<RecognitionCatalogRow>& rows);

// When no number was read, or one that no row of about the name read bears with the total read (another card's, a
// stray mark's, or its own with the slash lost: "2792"), the number and total of the one row named as read that the
// footer's lines (and a number read without a total) still hold, letters that look like digits read as digits
// ("O63/I72" for 063/172) and the slash lost or misread, at most one digit off and nearer than any other printing of
// the name; none without a name or with a generic one. The row's number (padded to its total's width when shorter) and
// its total.
std::optional<std::pair<std::string, std::string>>
numberInTheFooterLines(const ExtractedCardMetadata& metadata, const std::vector<std::string>& footerLines,
                       const std::vector<RecognitionCatalogRow>& rows);

// The digits of a number read with letters glued before them ("EFEW093": a set code and a misread language mark
// joined to the number 093 when the blanks between them were lost); none for a number without letters before its
// digits or with anything after them.
std::optional<std::string> digitsAfterGluedLetters(std::string_view number);

// The numbers and totals a number read without a total may have been printed as with the slash lost ("2392" gives
// 2/392 and 23/92): a total of two or three digits, not beginning with a zero. None for a number of fewer than three
// digits or holding anything but digits, or when a total was read.
std::vector<std::pair<std::string, std::string>> readingsWithTheSlashLost(const ExtractedCardMetadata& metadata);

// The letters and digits of a lettered number long enough to be read a letter off ("SWSM516": 4 letters and "516");
// none for a shorter one, one of a single letter, or anything else.
std::optional<std::pair<std::size_t, std::string>> letteredNumberParts(std::string_view number);

// The one row, among the printings a number no printing bears may have been read from, that the other reads point to:
// a lettered number one letter off the number read, or a number and total the slash lost joined. When some of them
// bear the name read only those count; nothing else read may contradict it, and something read must hold it (a move it
// carries, the hit points it prints or its name): a number misread past finding is no reason to take a card of which
// nothing else was read. None when none or several fit.
std::optional<RecognitionCatalogRow> printingTheReadsPointTo(const ExtractedCardMetadata& metadata,
                                                             const std::vector<RecognitionCatalogRow>& rows);

// The lettered numbers the footer's lines hold whole, marks beside them left out ("SWSH174" of "*. SWSH174>"), each
// once: long enough to be told from a set code (two letters or more, five characters or more), digits read as digits.
std::vector<std::string> letteredNumbersInTheLines(const std::vector<std::string>& footerLines);

// The one printing of `rows` bearing `number`, held by the other reads as `printingTheReadsPointTo` asks.
std::optional<RecognitionCatalogRow> printingNumbered(const ExtractedCardMetadata& metadata, const std::string& number,
                                                      const std::vector<RecognitionCatalogRow>& rows);

// The metadata with the row's number and total in place of those read, read no more surely than a guess.
ExtractedCardMetadata numberedAs(ExtractedCardMetadata metadata, const RecognitionCatalogRow& row);

// Whether `mended` could find anything to mend: a number was read, or the footer's lines hold digits or a lettered
// number to find one in.
bool mayBeMended(const ExtractedCardMetadata& metadata, const std::vector<std::string>& footerLines);

// The texts the footer passes read, those set aside as untrustworthy included.
std::vector<std::string> footerLinesRead(const OCRCardResult& ocr);

// A scan whose number was mended is answered at best as likely: below the score of a strong match.
inline constexpr double mendedConfidenceCeiling = 0.84;

// The rows that nothing else read contradicts: an attack read that some row carries, or an HP some row prints, rules
// out the rows printing other attacks or another HP, so a misread number is never mended into one of them.
std::vector<RecognitionCatalogRow> rowsNotContradicted(const ExtractedCardMetadata& metadata,
                                                       const std::vector<RecognitionCatalogRow>& rows);

// Whether the number read is one the moves read contradict: a name and at least two moves were read, a row bearing
// the name prints two or more of those moves, and every row bearing the name and the number prints moves, none of
// them read. A digit misread, or another card's footer, gives such a number; the moves are the card's own.
bool movesContradictTheNumber(const ExtractedCardMetadata& metadata, const std::vector<RecognitionCatalogRow>& rows);

// The metadata with the number taken from the row the name read points to, or else the total from the rows the name
// and number read point to, read no more surely than a guess; the metadata unchanged when `numberOfTheNameRead` and
// `totalOfTheNumberRead` find none.
ExtractedCardMetadata mended(ExtractedCardMetadata metadata, const std::vector<RecognitionCatalogRow>& rows);
// As above among the rows not contradicted, and when no number was read, the number and total
// `numberInTheFooterLines` finds among them, read as surely. A number the moves read contradict is set aside first,
// its total with it.
ExtractedCardMetadata mended(ExtractedCardMetadata metadata, const std::vector<RecognitionCatalogRow>& rows,
                             const std::vector<std::string>& footerLines);

} // namespace CollectorNumberMisread

} // namespace tessavane
