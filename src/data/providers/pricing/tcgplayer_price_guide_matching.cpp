/*
 * Finds the guide price of one card finish. Set codes are translated to a group id or
 * abbreviation, and provider card ids are split into set code and number, which lets a caller find
 * the right group and card. Selection then keeps the products whose number matches, attaches their
 * price rows and picks a row by sub-type name. Its outcome is one quote or a reason why there is
 * none. The functions work from their arguments alone and keep no state.
 */
#include "data/providers/pricing/tcgplayer_price_guide_matching.h"

#include "foundation/network/url_reference.h"
#include "foundation/text/text_folding.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <unordered_map>

namespace tessavane {
namespace {

// Folds ASCII letters only, without the locale; other bytes are compared as they are.
char tcgplayerGuideLowercased(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

bool tcgplayerGuideEqualsIgnoringCase(std::string_view lhs, std::string_view rhs)
{
    if (lhs.size() != rhs.size()) {
        return false;
    }
    for (std::size_t index = 0; index < lhs.size(); ++index) {
        if (tcgplayerGuideLowercased(lhs[index]) != tcgplayerGuideLowercased(rhs[index])) {
            return false;
        }
    }
    return true;
}

// Only web addresses are kept: a product link is something the user may open.
std::optional<std::string> tcgplayerGuideProductURL(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const auto url = URLReference::absolute(*text);
    const auto scheme = url ? URLReference::scheme(*url) : std::nullopt;
    if (!scheme || (*scheme != "https" && *scheme != "http")) {
        return std::nullopt;
    }
    return url;
}

// The product's number by its first "Number" attribute.
std::optional<int> tcgplayerGuideProductNumber(const TCGplayerGuideProduct& product)
{
    if (!product.extendedData) {
        return std::nullopt;
    }
    for (const auto& entry : *product.extendedData) {
        if (tcgplayerGuideEqualsIgnoringCase(entry.name, "Number")) {
            // The first matching attribute decides, even when its text is not a plain number;
            // later ones are not tried.
            return TCGplayerPrintingIdentity::collectorNumber(entry.value);
        }
    }
    return std::nullopt;
}

TCGplayerFinishSelection::SelectedQuote tcgplayerGuideSelectedQuote(const TCGplayerGuideProduct& product,
                                                                    const TCGplayerGuidePrice& row)
{
    using TCGplayerFinishSelection::money;
    // Filled in the declaration order of SelectedQuote. The five prices have one type, so a
    // changed order would compile and mix them up.
    return {product.productId,      tcgplayerGuideProductURL(product.url),
            product.modifiedOn,     money(row.lowPrice),
            money(row.midPrice),    money(row.highPrice),
            money(row.marketPrice), money(row.directLowPrice)};
}

} // namespace

namespace TCGplayerSetAbbreviation {

std::optional<std::int64_t> fixedGroupID(std::string_view setCode)
{
    if (Text::asciiLowercased(setCode) == "bw1") {
        return 1400;
    }
    return std::nullopt;
}

std::string abbreviation(std::string_view setCode)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> aliases{{
        {"2011bw", "M11"},
        {"2012bw", "M12"},
        {"2014xy", "M14"},
        {"2015xy", "M15"},
        {"2016xy", "M16"},
        {"2017sm", "M17"},
        {"2018sm", "M18"},
        {"2019sm", "M19"},
        {"2021swsh", "M21"},
        {"2022swsh", "M22"},
        {"2023swsh", "M23"},
        {"bw1", "BLW"},
    }};
    // The aliases are written in lower case, so the code is folded before comparing: "BW1" finds
    // "BLW".
    const auto code = Text::asciiLowercased(setCode);
    for (const auto& [alias, name] : aliases) {
        if (alias == code) {
            return std::string(name);
        }
    }
    // Codes without an alias keep their digits and punctuation: "sv03.5" becomes "SV03.5".
    std::string upper(setCode);
    for (auto& character : upper) {
        character = character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
    }
    return upper;
}

} // namespace TCGplayerSetAbbreviation

namespace TCGplayerPrintingIdentity {

std::optional<std::pair<std::string, int>> components(std::string_view providerCardID)
{
    // The last dash separates the number, so a set code may contain dashes: "a-b-12" gives "a-b"
    // and 12.
    const auto dash = providerCardID.rfind('-');
    if (dash == std::string_view::npos || dash == 0) {
        return std::nullopt;
    }
    const auto number = collectorNumber(providerCardID.substr(dash + 1));
    if (!number) {
        return std::nullopt;
    }
    return std::pair(std::string(providerCardID.substr(0, dash)), *number);
}

std::optional<int> collectorNumber(std::string_view text)
{
    auto piece = text;
    std::size_t start = 0;
    // Takes the first non-empty piece between slashes, so "/12" gives 12. Text of slashes alone
    // leaves piece as the whole text, which the digit check rejects.
    while (start < text.size()) {
        const auto end = std::min(text.find('/', start), text.size());
        if (end > start) {
            piece = text.substr(start, end - start);
            break;
        }
        start = end + 1;
    }
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) {
        piece.remove_prefix(1);
    }
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t')) {
        piece.remove_suffix(1);
    }
    if (piece.empty()) {
        return std::nullopt;
    }
    // Checked by hand because from_chars would accept a minus sign and stop quietly at a letter,
    // as in "12a".
    for (const char character : piece) {
        if (character < '0' || character > '9') {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Only overflow can still fail here; a number beyond the range of int gives none instead of a
    // wrong value.
    if (error != std::errc() || end != piece.data() + piece.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> subtypes(std::string_view internalKey)
{
    if (internalKey == "normal") {
        return {"Normal"};
    }
    if (internalKey == "holo") {
        return {"Holofoil"};
    }
    if (internalKey == "reverse") {
        return {"Reverse Holofoil"};
    }
    if (internalKey == "first_edition") {
        return {"1st Edition Holofoil", "1st Edition"};
    }
    if (internalKey == "unlimited") {
        return {"Unlimited Holofoil", "Unlimited"};
    }
    return {};
}

} // namespace TCGplayerPrintingIdentity

namespace TCGplayerFinishSelection {

Match select(const std::vector<TCGplayerGuideProduct>& products, const std::vector<TCGplayerGuidePrice>& prices,
             int collectorNumber, std::string_view internalKey)
{
    const auto subtypes = TCGplayerPrintingIdentity::subtypes(internalKey);
    if (subtypes.empty()) {
        return TCGplayerUnavailabilityReason::mappingUnavailable;
    }
    std::vector<const TCGplayerGuideProduct*> candidates;
    for (const auto& product : products) {
        // An empty optional never equals an int, so products without a readable number drop out.
        if (tcgplayerGuideProductNumber(product) == collectorNumber) {
            candidates.push_back(&product);
        }
    }
    if (candidates.empty()) {
        return TCGplayerUnavailabilityReason::noMarketListing;
    }
    // Indexes the rows by candidate, so the price list is walked a single time. The map holds
    // pointers into the caller's vectors, which must stay unchanged during this call.
    std::unordered_map<std::int64_t, std::vector<const TCGplayerGuidePrice*>> rowsByProduct;
    for (const auto* candidate : candidates) {
        rowsByProduct.try_emplace(candidate->productId);
    }
    for (const auto& row : prices) {
        if (const auto found = rowsByProduct.find(row.productId); found != rowsByProduct.end()) {
            found->second.push_back(&row);
        }
    }

    std::optional<SelectedQuote> first;
    bool ambiguous = false;
    bool sawUnusableRow = false;
    for (const auto* candidate : candidates) {
        const auto& rows = rowsByProduct[candidate->productId];
        const TCGplayerGuidePrice* chosen = nullptr;
        // Sub-types form the outer loop so that preference outranks row order: with rows "1st
        // Edition" then "1st Edition Holofoil", the second is chosen.
        for (const auto subtype : subtypes) {
            for (const auto* row : rows) {
                if (tcgplayerGuideEqualsIgnoringCase(row->subTypeName, subtype)) {
                    chosen = row;
                    break;
                }
            }
            if (chosen != nullptr) {
                break;
            }
        }
        if (chosen == nullptr) {
            continue;
        }
        auto quote = tcgplayerGuideSelectedQuote(*candidate, *chosen);
        // An unusable row does not make the number ambiguous; it only changes the reason given
        // when nothing else is found.
        if (!isUsable(quote)) {
            sawUnusableRow = true;
        } else if (!first) {
            first = std::move(quote);
        } else if (first->productID != quote.productID) {
            // Only a different product id conflicts; the same product listed twice keeps its first
            // quote.
            ambiguous = true;
        }
    }
    if (ambiguous) {
        return TCGplayerUnavailabilityReason::mappingUnavailable;
    }
    if (first) {
        return *first;
    }
    return sawUnusableRow ? TCGplayerUnavailabilityReason::noMarketPrice
                          : TCGplayerUnavailabilityReason::noMarketListing;
}

std::optional<Decimal> money(std::optional<double> value)
{
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    // Rounds to four decimals before reading back: 2.34567 becomes "2.3457".
    const auto amount = Decimal::fromString(fmt::format("{:.4f}", *value));
    if (!amount || amount->isNegative()) {
        return std::nullopt;
    }
    return amount;
}

bool isUsable(const SelectedQuote& quote)
{
    // Presence counts, not size, so a market price of zero is usable. A low without a high is not
    // enough.
    return quote.market || quote.mid || (quote.low && quote.high);
}

} // namespace TCGplayerFinishSelection

} // namespace tessavane
