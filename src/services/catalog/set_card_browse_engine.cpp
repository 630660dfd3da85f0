/*
 * Narrows and orders a set's cards in fixed steps driven by snapshot(): ownership, then text
 * search, then the chosen type, then sorting, then sections. Chip counts are taken between the
 * search and the type filter, so choosing a type leaves the other chips' numbers unchanged. The
 * category ids built by memberships() tie chips, selection and sections together. Sorting compares
 * keys prepared once per card and settles ties by set order. Nothing is kept between calls.
 */
#include "services/catalog/set_card_browse_engine.h"

#include "foundation/text/character_count.h"
#include "foundation/text/localized_comparison.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_normalization.h"
#include "services/catalog_browser/catalog_browser_engine.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace tessavane::SetCardBrowseEngine {
namespace {

// These values put trainer before energy, and both before the remaining supertypes.
// categoryBefore() compares them directly with the orders TCG types carry, so a type with an order
// below 10000 lands ahead of all three.
constexpr std::int64_t trainerSortOrder = 10000;
constexpr std::int64_t energySortOrder = 10001;
constexpr std::int64_t otherSupertypeSortOrder = 10100;

bool isPlainAscii(std::string_view text)
{
    // Without the cast, a platform with signed char would see bytes from 0x80 up as negative and
    // let them pass.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Code point order of the canonically composed texts; UTF-8 byte order is code point order.
std::string setOrderText(const std::optional<std::string>& number)
{
    if (!number) {
        return {};
    }
    // ASCII is unchanged by composition, so the common case skips the normalization. An absent
    // number yields empty text, which orders before any other.
    return isPlainAscii(*number) ? *number : Text::nfc(*number);
}

// Flags rather than a count of entries make repeated finishes harmless: {standard, standard} ranks
// 0, while {standard, reverseHolofoil} ranks 3. An empty list, or one with none of the three
// finishes, ranks 4, which lacksValue() treats as missing.
int foilRank(const std::vector<FoilType>& finishes)
{
    bool standard = false;
    bool holofoil = false;
    bool reverse = false;
    for (const FoilType finish : finishes) {
        standard = standard || finish == FoilType::standard;
        holofoil = holofoil || finish == FoilType::holofoil;
        reverse = reverse || finish == FoilType::reverseHolofoil;
    }
    const int kinds = int(standard) + int(holofoil) + int(reverse);
    if (kinds == 0) {
        return 4;
    }
    if (kinds > 1) {
        return 3;
    }
    return standard ? 0 : (holofoil ? 1 : 2);
}

bool hasRarity(const CatalogCardSummary& card)
{
    // An empty name counts as no rarity, unless the card has a sort order.
    return card.raritySortOrder || (card.rarityName && !card.rarityName->empty());
}

std::int64_t effectiveRarityOrder(const CatalogCardSummary& card)
{
    // The maximum puts a card with only a rarity name behind those with a smaller order, while
    // hasRarity() still keeps it ahead of cards with no rarity at all.
    return card.raritySortOrder.value_or(std::numeric_limits<std::int64_t>::max());
}

// Must judge absence exactly as compareByKey() does. If the two disagreed, a card without the
// value would no longer stay last when the direction is reversed.
bool lacksValue(SetCardSort sort, const CatalogCardSummary& card)
{
    switch (sort) {
    case SetCardSort::setOrder:
    case SetCardSort::name:
        return false;
    case SetCardSort::hp:
        return !card.hp;
    case SetCardSort::foilType:
        return foilRank(card.availableFoilTypes) == 4;
    case SetCardSort::rarity:
        return !hasRarity(card);
    }
    return false;
}

// Needs only operator< on the type. For bool, false is less than true, so callers pass "is
// missing" flags to put the card that has the value first.
template <typename T> std::weak_ordering threeWay(const T& lhs, const T& rhs)
{
    if (lhs < rhs) {
        return std::weak_ordering::less;
    }
    if (rhs < lhs) {
        return std::weak_ordering::greater;
    }
    return std::weak_ordering::equivalent;
}

// Each card's sort values computed once per sort, so the comparisons stay cheap and give the rules' answers.
struct SetCardSortKeys {
    std::int64_t number = 0;
    std::string numberText;
    std::string nameKey;
    std::string rarityNameKey;
};

// The name and rarity keys are filled only for the sort that reads them, so keys built for one
// sort must not go to compareByKey() with another. The number and its text are always filled,
// because ties under every sort end in set order.
SetCardSortKeys sortKeys(const CatalogCardSummary& card, SetCardSort sort)
{
    SetCardSortKeys keys;
    keys.number = sqliteCastInteger(card.collectorNumber);
    keys.numberText = setOrderText(card.collectorNumber);
    if (sort == SetCardSort::name) {
        keys.nameKey = Text::localizedCaseInsensitiveSortKey(card.name);
    } else if (sort == SetCardSort::rarity) {
        keys.rarityNameKey = Text::localizedCaseInsensitiveSortKey(card.rarityName.value_or(""));
    }
    return keys;
}

// Numeric value first, so "9" precedes "10". Equal numbers fall to the text: "04" and "4" both
// give 4, and "04" comes first. "TG05" has no leading digits, gives 0 and so precedes "1". The id
// settles equal numbers and texts.
std::weak_ordering compareSetOrderKeys(const CatalogCardSummary& lhs, const SetCardSortKeys& lhsKeys,
                                       const CatalogCardSummary& rhs, const SetCardSortKeys& rhsKeys)
{
    if (const auto order = threeWay(lhsKeys.number, rhsKeys.number); order != 0) {
        return order;
    }
    if (const auto order = threeWay(lhsKeys.numberText, rhsKeys.numberText); order != 0) {
        return order;
    }
    return threeWay(lhs.id.rawValue(), rhs.id.rawValue());
}

std::weak_ordering compareByKey(SetCardSort sort, const CatalogCardSummary& lhs, const SetCardSortKeys& lhsKeys,
                                const CatalogCardSummary& rhs, const SetCardSortKeys& rhsKeys)
{
    switch (sort) {
    case SetCardSort::setOrder:
        return compareSetOrderKeys(lhs, lhsKeys, rhs, rhsKeys);
    case SetCardSort::name:
        return threeWay(lhsKeys.nameKey, rhsKeys.nameKey);
    case SetCardSort::hp:
        // Both optionals must be known to hold a value before they are dereferenced below. Two
        // cards without HP compare equal here and go on to the tie-break.
        if (!lhs.hp || !rhs.hp) {
            return threeWay(!lhs.hp, !rhs.hp);
        }
        return threeWay(*lhs.hp, *rhs.hp);
    case SetCardSort::foilType:
        return compareFoil(lhs.availableFoilTypes, rhs.availableFoilTypes);
    case SetCardSort::rarity: {
        const bool lhsHas = hasRarity(lhs);
        const bool rhsHas = hasRarity(rhs);
        if (!lhsHas || !rhsHas) {
            return threeWay(!lhsHas, !rhsHas);
        }
        // With orders 3 and 5 the names are never consulted. They decide between equal orders,
        // including two cards that have names but no order.
        if (const auto order = threeWay(effectiveRarityOrder(lhs), effectiveRarityOrder(rhs)); order != 0) {
            return order;
        }
        return threeWay(lhsKeys.rarityNameKey, rhsKeys.rarityNameKey);
    }
    }
    return std::weak_ordering::equivalent;
}

} // namespace

bool categoryBefore(const SetCardTypeCategory& lhs, const SetCardTypeCategory& rhs)
{
    if (lhs.sortOrder != rhs.sortOrder) {
        return lhs.sortOrder < rhs.sortOrder;
    }
    if (const auto order = Text::localizedCaseInsensitiveCompare(lhs.name, rhs.name); order != 0) {
        return order < 0;
    }
    // Names differing only in case can compare equal, so the id keeps distinct categories in a
    // repeatable order.
    return lhs.id < rhs.id;
}

std::int64_t sqliteCastInteger(const std::optional<std::string>& text)
{
    if (!text || text->empty()) {
        return 0;
    }
    std::string_view rest(*text);
    bool negative = false;
    // At most one sign is taken; in "+-5" the second sign is no digit, so the result is 0.
    if (rest.front() == '-' || rest.front() == '+') {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // A digit carrying a combining mark is one character of several code points, and so no digit.
    const auto isDigitCharacter = [&](std::size_t index) {
        if (rest[index] < '0' || rest[index] > '9') {
            return false;
        }
        // Only a following non-ASCII byte can belong to the digit's character, so plain ASCII
        // skips the costlier split. The 16-byte slice bounds that work however long the text is.
        if (index + 1 < rest.size() && static_cast<unsigned char>(rest[index + 1]) >= 0x80) {
            return Text::characters(rest.substr(index, 16)).front().size() == 1;
        }
        return true;
    };
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t value = 0;
    bool saturated = false;
    std::size_t index = 0;
    for (; index < rest.size() && isDigitCharacter(index); ++index) {
        const auto digit = static_cast<std::uint64_t>(rest[index] - '0');
        // Tests before multiplying, so the value never exceeds the limit. After
        // 922337203685477580, a digit 7 still fits and an 8 saturates. The flag must persist: the
        // value stays put, so a later 0 would pass this test again.
        if (value > (limit - digit) / 10) {
            saturated = true;
        } else if (!saturated) {
            value = value * 10 + digit;
        }
    }
    // Covers a lone sign and text that starts with anything but a digit. Trailing text is simply
    // ignored, so "12a" gives 12.
    if (index == 0) {
        return 0;
    }
    if (saturated) {
        return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    const auto signedValue = static_cast<std::int64_t>(value);
    // The value is at most the signed maximum here, so negating it cannot overflow.
    return negative ? -signedValue : signedValue;
}

std::weak_ordering compareFoil(const std::vector<FoilType>& lhs, const std::vector<FoilType>& rhs)
{
    return threeWay(foilRank(lhs), foilRank(rhs));
}

// Builds both cards' keys on each call, which suits a single comparison; sort() prepares them once
// for the whole list instead.
std::weak_ordering compareRarity(const CatalogCardSummary& lhs, const CatalogCardSummary& rhs)
{
    return compareByKey(SetCardSort::rarity, lhs, sortKeys(lhs, SetCardSort::rarity), rhs,
                        sortKeys(rhs, SetCardSort::rarity));
}

bool isMissingTrailing(SetCardSort sort, const CatalogCardSummary& lhs, const CatalogCardSummary& rhs)
{
    return lacksValue(sort, lhs) != lacksValue(sort, rhs);
}

bool trailingMissingOrder(const CatalogCardSummary& lhs, const CatalogCardSummary& rhs, SetCardSort sort)
{
    (void)rhs;
    // Relies on the caller having checked isMissingTrailing(), which is why looking at one card is
    // enough.
    return !lacksValue(sort, lhs);
}

std::vector<CatalogCardSummary> sort(std::vector<CatalogCardSummary> cards, SetCardSort sort, bool ascending)
{
    // Keys are parallel to the cards by index. Sorting an index list leaves the cards in place, so
    // both stay matched while comparisons run.
    std::vector<SetCardSortKeys> keys;
    keys.reserve(cards.size());
    for (const auto& card : cards) {
        keys.push_back(sortKeys(card, sort));
    }
    std::vector<std::size_t> order(cards.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
        const auto& lhs = cards[left];
        const auto& rhs = cards[right];
        const auto byKey = compareByKey(sort, lhs, keys[left], rhs, keys[right]);
        if (byKey != 0) {
            // Handled before the direction is applied. Sorting HP 60, none, 120 in descending
            // order gives 120, 60, none; merely reversing the comparison would put the card
            // without HP first.
            if (isMissingTrailing(sort, lhs, rhs)) {
                return trailingMissingOrder(lhs, rhs, sort);
            }
            return ascending ? byKey < 0 : byKey > 0;
        }
        // Ties always ascend.
        return compareSetOrderKeys(lhs, keys[left], rhs, keys[right]) < 0;
    });
    std::vector<CatalogCardSummary> sorted;
    sorted.reserve(cards.size());
    for (const std::size_t index : order) {
        // Each index occurs once in the order, so no card is moved from twice.
        sorted.push_back(std::move(cards[index]));
    }
    return sorted;
}

// The fixed ids let every spelling that folds alike share one category, while the name keeps the
// stored spelling.
std::optional<SetCardTypeCategory> exclusiveSupertypeCategory(const std::optional<std::string>& supertype)
{
    if (!supertype) {
        return std::nullopt;
    }
    const std::string folded = Text::fold(*supertype);
    if (folded == "trainer") {
        return SetCardTypeCategory{"supertype:trainer", *supertype, trainerSortOrder};
    }
    if (folded == "energy") {
        return SetCardTypeCategory{"supertype:energy", *supertype, energySortOrder};
    }
    return std::nullopt;
}

std::vector<SetCardTypeCategory> memberships(const CatalogCardSummary& card)
{
    // Checked before the types, so an energy card that also lists types belongs to energy alone.
    if (auto exclusive = exclusiveSupertypeCategory(card.supertype)) {
        return {std::move(*exclusive)};
    }
    if (!card.tcgTypes.empty()) {
        std::vector<SetCardTypeCategory> categories;
        categories.reserve(card.tcgTypes.size());
        for (const auto& type : card.tcgTypes) {
            categories.push_back({"tcg:" + type.id.rawValue(), type.name, type.sortOrder});
        }
        return categories;
    }
    if (card.supertype) {
        std::string trimmed = Text::trimmed(*card.supertype);
        if (!trimmed.empty()) {
            std::string id = "supertype:" + Text::fold(trimmed);
            return {{std::move(id), std::move(trimmed), otherSupertypeSortOrder}};
        }
    }
    return {};
}

std::vector<CatalogCardSummary> applyOwnership(const std::vector<CatalogCardSummary>& cards, MissingCardScope scope)
{
    if (scope == MissingCardScope::all) {
        return cards;
    }
    std::vector<CatalogCardSummary> kept;
    for (const auto& card : cards) {
        // One comparison serves both remaining cases: owned keeps quantities above zero, any other
        // scope keeps the rest.
        if ((scope == MissingCardScope::owned) == (card.ownedQuantity > 0)) {
            kept.push_back(card);
        }
    }
    return kept;
}

std::vector<CatalogCardSummary> applySearch(const std::vector<CatalogCardSummary>& cards, std::string_view query)
{
    if (query.empty()) {
        return cards;
    }
    std::vector<CatalogCardSummary> kept;
    for (const auto& card : cards) {
        if (CatalogBrowserEngine::matches(card, query)) {
            kept.push_back(card);
        }
    }
    return kept;
}

// A card with two types adds one to each, so the counts can total more than the number of cards.
// The first card to show a category supplies its name and sort order.
std::vector<SetCardTypeCount> counts(const std::vector<CatalogCardSummary>& cards)
{
    std::vector<SetCardTypeCount> result;
    std::unordered_map<std::string, std::size_t> positions;
    for (const auto& card : cards) {
        std::unordered_set<std::string> seen;
        for (auto& category : memberships(card)) {
            if (!seen.insert(category.id).second) {
                continue;
            }
            const auto found = positions.find(category.id);
            if (found != positions.end()) {
                ++result[found->second].count;
            } else {
                // The id is copied into the map before the category is moved away. Stored
                // positions hold only until the final sort.
                positions.emplace(category.id, result.size());
                result.push_back({std::move(category), 1});
            }
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const SetCardTypeCount& lhs, const SetCardTypeCount& rhs) {
        return categoryBefore(lhs.category, rhs.category);
    });
    return result;
}

// Cards keep their incoming order, so snapshot() sorts them before calling this.
std::vector<SetCardSection> groupedSections(const std::vector<CatalogCardSummary>& cards)
{
    std::vector<SetCardSection> sections;
    std::unordered_map<std::string, std::size_t> positions;
    for (const auto& card : cards) {
        auto categories = memberships(card);
        if (categories.empty()) {
            continue;
        }
        auto& first = categories.front();
        const auto found = positions.find(first.id);
        if (found != positions.end()) {
            sections[found->second].cards.push_back(card);
        } else {
            positions.emplace(first.id, sections.size());
            sections.push_back({std::move(first), {card}});
        }
    }
    std::stable_sort(sections.begin(), sections.end(), [](const SetCardSection& lhs, const SetCardSection& rhs) {
        return categoryBefore(lhs.category, rhs.category);
    });
    return sections;
}

SetCardBrowseSnapshot snapshot(const std::vector<CatalogCardSummary>& cards, const SetCardBrowseRequest& request)
{
    const auto owned = applyOwnership(cards, request.ownership);
    const std::string query = Text::trimmed(request.text);
    auto searched = applySearch(owned, query);

    SetCardBrowseSnapshot result;
    result.typeCounts = counts(searched);
    if (request.typeID) {
        const auto findIn = [&](const std::vector<CatalogCardSummary>& list) -> std::optional<SetCardTypeCategory> {
            for (const auto& card : list) {
                for (auto& category : memberships(card)) {
                    if (category.id == *request.typeID) {
                        return std::move(category);
                    }
                }
            }
            return std::nullopt;
        };
        const auto counted =
            std::find_if(result.typeCounts.begin(), result.typeCounts.end(),
                         [&](const SetCardTypeCount& count) { return count.category.id == *request.typeID; });
        if (counted != result.typeCounts.end()) {
            result.selectedType = counted->category;
        } else {
            result.selectedType = findIn(searched);
            if (!result.selectedType) {
                // When the search hides every card of the chosen type, the type is still found
                // among the ownership-filtered cards and stays selected with a zero chip and an
                // empty list. If it is absent there too, the selection is dropped and all search
                // results are shown.
                result.selectedType = findIn(owned);
            }
            if (result.selectedType) {
                result.typeCounts.push_back({*result.selectedType, 0});
                std::stable_sort(result.typeCounts.begin(), result.typeCounts.end(),
                                 [](const SetCardTypeCount& lhs, const SetCardTypeCount& rhs) {
                                     return categoryBefore(lhs.category, rhs.category);
                                 });
            }
        }
    }

    std::vector<CatalogCardSummary> visible;
    if (result.selectedType) {
        for (const auto& card : searched) {
            const auto categories = memberships(card);
            // Matches any membership, so a two-type card appears under either type, although the
            // sections list it only under its first.
            if (std::any_of(categories.begin(), categories.end(), [&](const SetCardTypeCategory& category) {
                    return category.id == result.selectedType->id;
                })) {
                visible.push_back(card);
            }
        }
    } else {
        visible = searched;
    }
    // searchCount ignores the chosen type, visibleCount includes it, and setCount is the input
    // size before any filter.
    result.searchCount = static_cast<std::int64_t>(searched.size());
    result.cards = sort(std::move(visible), request.sort, request.ascending);
    if (!result.selectedType) {
        result.sections = groupedSections(result.cards);
    }
    result.visibleCount = static_cast<std::int64_t>(result.cards.size());
    result.setCount = static_cast<std::int64_t>(cards.size());
    return result;
}

} // namespace tessavane::SetCardBrowseEngine
