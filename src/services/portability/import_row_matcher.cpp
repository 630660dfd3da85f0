/*
 * Turns one row of an import file into a preview row that either names a catalog card or gives the
 * reason it needs review. match drives each row: screen reads the cells into stored forms,
 * classify looks for the card by identity and then by set and number, and choosePrinting settles
 * the variant once a single card is found. The matcher lives for a whole file and carries state
 * from row to row: the catalog's languages, the currency readings, the variants of the latest card
 * and the cards found for each set and number.
 */
#include "services/portability/import_row_matcher.h"

#include "data/stores/portability/portability_store.h"
#include "foundation/text/text_folding.h"
#include "models/catalog/text_normalizer.h"
#include "models/portability/import_condition_reader.h"
#include "models/portability/import_date_parser.h"
#include "models/portability/import_printing_choice.h"

#include <algorithm>

namespace tessavane {
namespace {

// A misspelling or two in a name of usual length; another card's name falls well below.
constexpr double agreeingNameSimilarity = 0.75;

void review(ImportPreviewRow& row, ImportMatchKind kind, const char* reason)
{
    row.matchKind = kind;
    row.reason = reason;
}

bool given(const std::optional<std::string>& value)
{
    return value && !value->empty();
}

// Read once when the matcher is built, so later rows need no query for their language.
std::vector<ImportLanguageReader::Language> catalogLanguages(SQLiteDatabase& database)
{
    std::vector<ImportLanguageReader::Language> languages;
    for (auto& [code, name] : PortabilityStore(database).languages()) {
        languages.push_back({std::move(code), std::move(name)});
    }
    return languages;
}

} // namespace

ImportRowMatcher::ImportRowMatcher(SQLiteDatabase& database, std::string userCurrency)
    : m_catalog(database)
    , m_languages(catalogLanguages(database))
    , m_prices(std::move(userCurrency))
{
}

// Rewrites the item cell by cell and stops at the first reason found, so a refused item may be
// half converted; match hands in a copy for that.
std::optional<std::string> ImportRowMatcher::screen(CollectionExportItem& item, std::vector<std::string>& remarks)
{
    if (item.textDamage) {
        return item.textDamage;
    }
    if (item.quantityUnreadable || item.quantity < 0) {
        return "invalid-quantity";
    }
    // A card counted as not held (our own checklist's "missing" rows among them) is no copy.
    if (item.quantity == 0) {
        return std::string(noCopiesReason);
    }
    if (item.conditionCode && !Text::isBlank(*item.conditionCode)) {
        const auto code = ImportConditionReader::conditionCode(*item.conditionCode);
        if (!code) {
            return "unknown-condition";
        }
        // Asked while the cell still holds the file's own words; the line below replaces them with
        // the code.
        if (ImportConditionReader::isNearestGrade(*item.conditionCode)) {
            remarks.push_back(std::string(conditionWordRemark) + Text::trimmed(*item.conditionCode));
        }
        item.conditionCode = code;
    }
    if (item.languageCode && !Text::isBlank(*item.languageCode)) {
        const auto code = m_languages.code(*item.languageCode);
        if (!code) {
            return std::string(unknownLanguageReason) + Text::trimmed(*item.languageCode);
        }
        item.languageCode = code;
    } else {
        // A blank language counts as none given, so it is cleared and does not leave the row for
        // review.
        item.languageCode.reset();
    }
    auto prices = m_prices.read(item);
    if (prices.reviewReason) {
        return prices.reviewReason;
    }
    remarks.insert(remarks.end(), prices.remarks.begin(), prices.remarks.end());
    // An unread date costs only a remark, never the row. Both readers must fail before it is
    // reported.
    if (given(item.purchaseDate) && !Text::isBlank(*item.purchaseDate) && !ISO8601::date(item.purchaseDate) &&
        !ImportDateParser::parseCSV(item.purchaseDate)) {
        remarks.push_back(std::string(unreadDateRemark) + Text::trimmed(*item.purchaseDate));
    }
    return std::nullopt;
}

ImportPreviewRow ImportRowMatcher::match(std::size_t position, CollectionExportItem item)
{
    ImportPreviewRow row;
    row.id = "row-" + std::to_string(position);
    // A row listed for review keeps its cells as written, to be shown so.
    auto read = item;
    std::vector<std::string> remarks;
    if (const auto reason = screen(read, remarks)) {
        review(row, ImportMatchKind::invalid, reason->c_str());
        row.setPayload(item);
        return row;
    }
    classify(row, read);
    // Only a row with exactly one accepted card gets this far with a card id. If its printing
    // cannot be settled, the id is taken back, while candidateIDs still holds the card.
    if (row.cardID) {
        if (const auto reason = choosePrinting(read, *row.cardID)) {
            review(row, ImportMatchKind::unresolved, reason->c_str());
            row.cardID.reset();
        }
    }
    // The remarks tell how cells were taken for an import, so a row left for review does not get
    // those from screen.
    if (!leavesForReview(row.matchKind)) {
        row.remarks.insert(row.remarks.end(), remarks.begin(), remarks.end());
    }
    row.setPayload(read);
    return row;
}

std::optional<std::string> ImportRowMatcher::choosePrinting(CollectionExportItem& item, const CardID& cardID)
{
    // The variants are read again only when the card changes; within a run of rows for one card
    // they stay as first read.
    if (m_variantsCard != cardID) {
        m_variants = m_catalog.cardVariants(cardID);
        m_variantsCard = cardID;
    }
    auto outcome = ImportPrintingChoice::choose(item, m_variants);
    if (outcome.variant) {
        ImportPrintingChoice::adopt(item, *outcome.variant);
    }
    return outcome.reviewReason;
}

void ImportRowMatcher::classify(ImportPreviewRow& row, const CollectionExportItem& item)
{
    // Only the row's own identities are passed here. Set, number and name are tried below, and
    // only when these find nothing.
    row.candidateIDs = m_catalog.matchCatalogCards(item.internalCardID, item.provider, item.providerCardID,
                                                   std::nullopt, std::nullopt, std::nullopt);
    bool nameDiffers = false;
    std::optional<std::string> catalogName;
    if (row.candidateIDs.empty()) {
        row.candidateIDs = bySetAndNumber(item, nameDiffers, catalogName);
    }
    if (row.candidateIDs.empty()) {
        review(row, ImportMatchKind::unresolved, "no-match");
    } else if (row.candidateIDs.size() > 1) {
        // Several cards are never decided by picking the first; all of them stay in candidateIDs.
        review(row, ImportMatchKind::ambiguous, "ambiguous");
    } else if (nameDiffers) {
        // The single candidate stays listed, but cardID remains unset, so the row is not taken for
        // matched.
        review(row, ImportMatchKind::unresolved, "name-differs");
    } else {
        row.cardID = row.candidateIDs.front();
        if (item.internalCardID && *item.internalCardID == row.cardID->rawValue()) {
            row.matchKind = ImportMatchKind::exactInternal;
        } else if (item.providerCardID) {
            row.matchKind = ImportMatchKind::exactProvider;
        } else {
            row.matchKind = ImportMatchKind::setAndNumber;
        }
        // Any difference in spelling, even in letter case, is noted, though the name was close
        // enough to pass. A row matched by identity has no catalogName and gets no such remark.
        if (catalogName && *catalogName != item.cardName) {
            row.remarks.push_back(std::string(probableNameRemark) + *catalogName);
        }
    }
}

std::vector<CardID> ImportRowMatcher::bySetAndNumber(const CollectionExportItem& item, bool& nameDiffers,
                                                     std::optional<std::string>& catalogName)
{
    // Both set and number are required; a number alone would not tell the set.
    if (item.setName.empty() || !given(item.collectorNumber)) {
        return {};
    }
    const auto forms = numberForms(*item.collectorNumber);
    if (forms.empty()) {
        return {};
    }
    // The printed number's value, so "62" also finds a card numbered "062".
    std::optional<std::int64_t> value;
    // The last form has lost any "/" part and leading zeros: "058/102" gives "058/102", "058" and
    // "58", so the value is 58. A number such as "TG05" gets no value and is searched by its forms
    // alone.
    const auto& printed = forms.back();
    // Nine digits always fit, so the conversion cannot overflow; a longer number is still searched
    // as text.
    if (printed.size() <= 9 &&
        std::all_of(printed.begin(), printed.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        value = std::stoll(printed);
    }
    // Rows of one print in a file ask the catalog once; a file of ever new prints keeps only the latest.
    if (m_setNumberCards.size() >= setNumberCardsKept) {
        // Cleared before the insert below, as clearing afterwards would leave its iterator
        // dangling.
        m_setNumberCards.clear();
    }
    // The key holds set and number as written, so "58" and "058" are asked separately. An empty
    // answer is kept too, and a print not in the catalog is not asked again.
    auto [known, fresh] = m_setNumberCards.try_emplace({item.setName, *item.collectorNumber});
    if (fresh) {
        known->second = m_catalog.cardsBySetAndNumbers(item.setName, forms, value);
        // A gallery number ("TG05") written under its main set is printed in the set's subset.
        if (known->second.empty() && hasLetterPrefix(printed)) {
            known->second = m_catalog.cardsInSubsetsByNumbers(item.setName, forms);
        }
    }
    // A copy, because the narrowing and the moves below would otherwise empty the kept list for
    // later rows of the same print.
    auto cards = known->second;
    const bool named = !item.cardName.empty();
    if (cards.size() > 1 && named) {
        // The name as written first, then in its folded form.
        for (const bool folded : {false, true}) {
            std::vector<CatalogStore::NamedCard> narrowed;
            std::copy_if(cards.begin(), cards.end(), std::back_inserter(narrowed), [&](const auto& card) {
                return folded ? TextNormalizer::folded(card.name) == TextNormalizer::folded(item.cardName)
                              : card.name == item.cardName;
            });
            // A pass that keeps no card is ignored. If both keep none, all candidates remain and
            // the row becomes ambiguous rather than unmatched.
            if (!narrowed.empty()) {
                cards = std::move(narrowed);
                break;
            }
        }
    }
    // A row without a name is accepted on set and number alone; there is nothing to compare.
    nameDiffers = cards.size() == 1 && named && !namesAgree(item.cardName, cards.front().name);
    if (cards.size() == 1 && named) {
        catalogName = cards.front().name;
    }
    std::vector<CardID> ids;
    for (auto& card : cards) {
        ids.push_back(std::move(card.id));
    }
    return ids;
}

// Gives the forms without repeats, starting with the trimmed text as written. The caller reads the
// number's value from the last one, so the order of the steps matters.
std::vector<std::string> ImportRowMatcher::numberForms(const std::string& number)
{
    // No card is printed with a NUL in its number; cut there, the number would name another card.
    if (number.find('\0') != std::string::npos) {
        return {};
    }
    std::vector<std::string> forms;
    const auto add = [&](std::string form) {
        if (!form.empty() && std::find(forms.begin(), forms.end(), form) == forms.end()) {
            forms.push_back(std::move(form));
        }
    };
    const auto written = Text::trimmed(number);
    add(written);
    const auto slash = written.find('/');
    const auto printed = slash == std::string::npos ? written : Text::trimmed(written.substr(0, slash));
    add(printed);
    const bool digits = !printed.empty() && std::all_of(printed.begin(), printed.end(),
                                                        [](unsigned char c) { return std::isdigit(c) != 0; });
    if (digits) {
        const auto first = printed.find_first_not_of('0');
        // A number of zeros only keeps one: "000" adds "0", not an empty form.
        add(first == std::string::npos ? std::string("0") : printed.substr(first));
    }
    // "SV001", "SV01" and "SV1" name one card: the prefix's digits in every width the catalog writes them.
    if (hasLetterPrefix(printed)) {
        const auto split = printed.find_first_of("0123456789");
        auto prefix = printed.substr(0, split);
        // The prefix is upper-cased for the added forms: "tg5" gives "tg5", "TG5", "TG05" and
        // "TG005".
        std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        const auto firstDigit = printed.find_first_not_of('0', split);
        const auto value = firstDigit == std::string::npos ? std::string("0") : printed.substr(firstDigit);
        for (std::size_t width = value.size(); width <= 3; ++width) {
            add(prefix + std::string(width - value.size(), '0') + value);
        }
        // Needed for values of more than three digits, where the loop does not run: "sv1234" adds
        // "SV1234" here. For shorter values the form is already listed and is skipped.
        add(prefix + value);
    }
    return forms;
}

bool ImportRowMatcher::hasLetterPrefix(const std::string& number)
{
    const auto split = number.find_first_of("0123456789");
    // One to four letters must come first: "58" has none, "TG" has no digit and "PROMO1" has five
    // letters, so all three are refused.
    if (split == 0 || split == std::string::npos || split > 4) {
        return false;
    }
    // The character is taken as unsigned because isalpha and isdigit are undefined for negative
    // values, which bytes outside ASCII may have.
    const auto isLetter = [](unsigned char c) { return std::isalpha(c) != 0; };
    const auto isDigit = [](unsigned char c) { return std::isdigit(c) != 0; };
    return std::all_of(number.begin(), number.begin() + static_cast<std::ptrdiff_t>(split), isLetter) &&
           std::all_of(number.begin() + static_cast<std::ptrdiff_t>(split), number.end(), isDigit);
}

// The whole name is tried first, so a catalog name that itself ends in parentheses can still agree
// as it stands.
bool ImportRowMatcher::namesAgree(const std::string& given, const std::string& catalog)
{
    const auto agree = [&](const std::string& name) {
        const auto left = TextNormalizer::folded(name);
        const auto right = TextNormalizer::folded(catalog);
        if (left.empty() || right.empty()) {
            // A name in another script is compared as written, case aside.
            return Text::lowercased(name) == Text::lowercased(catalog);
        }
        return TextNormalizer::similarity(left, right) >= agreeingNameSimilarity;
    };
    if (agree(given)) {
        return true;
    }
    // Shops and portfolio tools add the print to the name: "Umbreon VMAX (Alternate Art Secret)".
    const auto open = given.rfind(" (");
    // Only the last group is dropped, and only at the very end: "Pikachu (Promo) (Holo)" is tried
    // again as "Pikachu (Promo)". Finding " (" also proves the name is not empty, which back()
    // requires.
    return open != std::string::npos && open > 0 && given.back() == ')' && agree(given.substr(0, open));
}

} // namespace tessavane
