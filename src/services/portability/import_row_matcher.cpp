#include "services/portability/import_row_matcher.h"

#include "foundation/text/text_folding.h"
#include "models/catalog/text_normalizer.h"
#include "models/portability/import_condition_reader.h"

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

} // namespace

ImportPreviewRow ImportRowMatcher::match(std::size_t position, CollectionExportItem item)
{
    ImportPreviewRow row;
    row.id = "row-" + std::to_string(position);
    if (item.quantity <= 0 && item.notes != "missing") {
        review(row, ImportMatchKind::invalid, "invalid-quantity");
    } else if (item.conditionCode && !Text::isBlank(*item.conditionCode) &&
               !ImportConditionReader::conditionCode(*item.conditionCode)) {
        review(row, ImportMatchKind::invalid, "unknown-condition");
    } else {
        if (item.conditionCode && !Text::isBlank(*item.conditionCode)) {
            item.conditionCode = ImportConditionReader::conditionCode(*item.conditionCode);
        }
        classify(row, item);
    }
    row.setPayload(item);
    return row;
}

void ImportRowMatcher::classify(ImportPreviewRow& row, const CollectionExportItem& item)
{
    row.candidateIDs = m_catalog.matchCatalogCards(item.internalCardID, item.provider, item.providerCardID,
                                                   std::nullopt, std::nullopt, std::nullopt);
    bool nameDiffers = false;
    if (row.candidateIDs.empty()) {
        row.candidateIDs = bySetAndNumber(item, nameDiffers);
    }
    if (row.candidateIDs.empty()) {
        review(row, ImportMatchKind::unresolved, "no-match");
    } else if (row.candidateIDs.size() > 1) {
        review(row, ImportMatchKind::ambiguous, "ambiguous");
    } else if (nameDiffers) {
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
    }
}

std::vector<CardID> ImportRowMatcher::bySetAndNumber(const CollectionExportItem& item, bool& nameDiffers)
{
    if (item.setName.empty() || !given(item.collectorNumber)) {
        return {};
    }
    const auto forms = numberForms(*item.collectorNumber);
    if (forms.empty()) {
        return {};
    }
    // The printed number's value, so "62" also finds a card numbered "062".
    std::optional<std::int64_t> value;
    const auto& printed = forms.back();
    if (printed.size() <= 9 &&
        std::all_of(printed.begin(), printed.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        value = std::stoll(printed);
    }
    auto cards = m_catalog.cardsBySetAndNumbers(item.setName, forms, value);
    const bool named = !item.cardName.empty();
    if (cards.size() > 1 && named) {
        // The name as written first, then in its folded form.
        for (const bool folded : {false, true}) {
            std::vector<CatalogStore::NamedCard> narrowed;
            std::copy_if(cards.begin(), cards.end(), std::back_inserter(narrowed), [&](const auto& card) {
                return folded ? TextNormalizer::folded(card.name) == TextNormalizer::folded(item.cardName)
                              : card.name == item.cardName;
            });
            if (!narrowed.empty()) {
                cards = std::move(narrowed);
                break;
            }
        }
    }
    nameDiffers = cards.size() == 1 && named && !namesAgree(item.cardName, cards.front().name);
    std::vector<CardID> ids;
    for (auto& card : cards) {
        ids.push_back(std::move(card.id));
    }
    return ids;
}

std::vector<std::string> ImportRowMatcher::numberForms(const std::string& number)
{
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
        add(first == std::string::npos ? std::string("0") : printed.substr(first));
    }
    return forms;
}

bool ImportRowMatcher::namesAgree(const std::string& given, const std::string& catalog)
{
    const auto left = TextNormalizer::folded(given);
    const auto right = TextNormalizer::folded(catalog);
    if (left.empty() || right.empty()) {
        // A name in another script is compared as written, case aside.
        return Text::lowercased(given) == Text::lowercased(catalog);
    }
    return TextNormalizer::similarity(left, right) >= agreeingNameSimilarity;
}

} // namespace tessavane
