/*
 * Filters, searches and sorts the Pokédex rows, and maps the sort and filter choices to their
 * stored texts and label keys. The work is done in PokedexRowIndex: its constructor derives search
 * and sort keys for each row, then visible() parses the query once, tests each row and sorts the
 * surviving positions with precedes(). The free functions visible, matches and compare build a
 * temporary index over their arguments, so they follow the same rules but pay for the keys on each
 * call. Every sort order falls back to number, name and ID, which keeps the result predictable
 * when the main criterion ties.
 */
#include "features/pokedex/pokedex_presentation.h"

#include "foundation/localization/l10n.h"
#include "foundation/text/localized_comparison.h"
#include "foundation/text/text_folding.h"
#include "foundation/text/unicode_normalization.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fmt/format.h>
#include <numeric>

namespace tessavane {
namespace {

// Both directions of the conversion read this table, so a value and its text cannot drift apart.
// Changing a text here makes one stored earlier read back as nullopt.
constexpr std::array<std::pair<PokedexSort, std::string_view>, 4> sortRawValues{{
    {PokedexSort::dexNumber, "dexNumber"},
    {PokedexSort::name, "name"},
    {PokedexSort::collectionStatus, "collectionStatus"},
    {PokedexSort::cardCount, "cardCount"},
}};
constexpr std::array<std::pair<PokedexFilter, std::string_view>, 3> filterRawValues{{
    {PokedexFilter::all, "all"},
    {PokedexFilter::represented, "represented"},
    {PokedexFilter::missing, "missing"},
}};

// White space other than line breaks, as UTF-8.
constexpr std::array<std::string_view, 17> inlineSpaces{" ",      "\t",     "\u00A0", "\u1680", "\u2000", "\u2001",
                                                        "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
                                                        "\u2008", "\u2009", "\u200A", "\u202F", "\u205F"};

// Returns a view into the caller's text, which must outlive it. The outer loop repeats until a
// pass removes nothing, because one pass tries the spaces in table order: in "\t 25" the tab goes
// in the first pass, and the space behind it only in the second.
std::string_view trimmedInlineSpace(std::string_view text)
{
    bool trimmed = true;
    while (trimmed && !text.empty()) {
        trimmed = false;
        for (const std::string_view space : inlineSpaces) {
            if (text.starts_with(space)) {
                text.remove_prefix(space.size());
                trimmed = true;
            }
            if (text.ends_with(space)) {
                text.remove_suffix(space.size());
                trimmed = true;
            }
        }
        if (text.starts_with("\u3000")) {
            // U+3000 takes three bytes in UTF-8.
            text.remove_prefix(3);
            trimmed = true;
        }
        if (text.ends_with("\u3000")) {
            text.remove_suffix(3);
            trimmed = true;
        }
    }
    return text;
}

// An optional sign and ASCII digits only, within 64 bits.
std::optional<std::int64_t> integerValue(std::string_view text)
{
    // std::from_chars accepts a minus but no plus, so the plus is removed here. A second sign is
    // refused at once, or "+-5" would read as -5.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-') || text.starts_with('+')) {
            return std::nullopt;
        }
    }
    if (text.empty() || (text == "-")) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Text left over, as in "12a", and a number beyond 64 bits both give nullopt rather than a
    // partial value.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string_view pokedexSortRawValue(PokedexSort sort)
{
    for (const auto& [candidate, raw] : sortRawValues) {
        if (candidate == sort) {
            return raw;
        }
    }
    // A value outside the table gives an empty view.
    return {};
}

std::string_view pokedexFilterRawValue(PokedexFilter filter)
{
    for (const auto& [candidate, raw] : filterRawValues) {
        if (candidate == filter) {
            return raw;
        }
    }
    return {};
}

std::optional<PokedexSort> pokedexSort(std::string_view raw)
{
    for (const auto& [candidate, name] : sortRawValues) {
        if (name == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<PokedexFilter> pokedexFilter(std::string_view raw)
{
    for (const auto& [candidate, name] : filterRawValues) {
        if (name == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

const std::vector<std::pair<PokedexSort, std::string_view>>& pokedexSortLabels()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::pair<PokedexSort, std::string_view>> labels{
        {PokedexSort::dexNumber, "pokemon.sort_dex_number"},
        {PokedexSort::name, "collection.sort_name"},
        {PokedexSort::collectionStatus, "pokemon.sort_status"},
        {PokedexSort::cardCount, "pokemon.sort_card_count"},
    };
    return labels;
}

const std::vector<std::pair<PokedexFilter, std::string_view>>& pokedexFilterLabels()
{
    static const std::vector<std::pair<PokedexFilter, std::string_view>> labels{
        {PokedexFilter::all, "sets.filter_all"},
        {PokedexFilter::represented, "pokemon.filter_represented"},
        {PokedexFilter::missing, "sets.filter_missing"},
    };
    return labels;
}

namespace PokedexPresentation {

std::vector<PokemonCollectionSummary> visible(const std::vector<PokemonCollectionSummary>& rows, std::string_view query,
                                              PokedexFilter filter, PokedexSort sort)
{
    const PokedexRowIndex index(rows);
    std::vector<PokemonCollectionSummary> shown;
    for (const std::size_t position : index.visible(query, filter, sort)) {
        shown.push_back(index.rows()[position]);
    }
    return shown;
}

bool matches(const PokemonCollectionSummary& row, std::string_view query)
{
    // A one-row index with the filter at all leaves the query as the only test; the sort has no
    // effect on a single row.
    return !PokedexRowIndex({row}).visible(query, PokedexFilter::all, PokedexSort::dexNumber).empty();
}

bool passes(const PokemonCollectionSummary& row, PokedexFilter filter)
{
    // A count of zero or below is missing and anything above is represented, so each row passes
    // exactly one of these two filters.
    switch (filter) {
    case PokedexFilter::all:
        return true;
    case PokedexFilter::represented:
        return row.uniqueOwned > 0;
    case PokedexFilter::missing:
        return row.uniqueOwned <= 0;
    }
    return true;
}

bool compare(const PokemonCollectionSummary& lhs, const PokemonCollectionSummary& rhs, PokedexSort sort)
{
    // The two rows take positions 0 and 1 in the temporary index.
    return PokedexRowIndex({lhs, rhs}).precedes(0, 1, sort);
}

PokemonRepresentation representation(const std::vector<PokemonCollectionSummary>& rows)
{
    // Three rows owning 0, 2 and 5 unique cards give knownSpecies 3 and represented 2.
    PokemonRepresentation result;
    result.knownSpecies = static_cast<std::int64_t>(rows.size());
    result.represented = std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row.uniqueOwned > 0; });
    return result;
}

std::string dexText(const std::optional<std::int64_t>& nationalPokedexID)
{
    if (!nationalPokedexID) {
        return L10n::text("pokemon.national_dex");
    }
    return fmt::format("#{:03d}", *nationalPokedexID);
}

} // namespace PokedexPresentation

PokedexRowIndex::PokedexRowIndex(std::vector<PokemonCollectionSummary> rows)
    : m_rows(std::move(rows))
{
    // m_keys runs parallel to m_rows: the keys at a position belong to the row at that position,
    // and the other methods index both with one number. The loop reads m_rows because the
    // parameter has already been moved from.
    m_keys.reserve(m_rows.size());
    for (const auto& row : m_rows) {
        Keys keys;
        keys.foldedName = Text::fold(row.name);
        keys.composedName = Text::nfc(row.name);
        keys.nameSortKey = Text::localizedStandardSortKey(row.name);
        // Without a number both texts stay empty; matches() returns before reading them.
        if (row.nationalPokedexID) {
            keys.number = std::to_string(*row.nationalPokedexID);
            keys.paddedNumber = fmt::format("{:03d}", *row.nationalPokedexID);
        }
        m_keys.push_back(std::move(keys));
    }
}

std::vector<std::size_t> PokedexRowIndex::visible(std::string_view query, PokedexFilter filter, PokedexSort sort) const
{
    const std::string trimmed = Text::trimmed(query);
    const std::string foldedQuery = Text::fold(trimmed);
    std::optional<std::string> numberText;
    std::optional<std::int64_t> numberValue;
    // A blank query skips the number parsing and lets every row through the search below.
    if (!trimmed.empty()) {
        std::string withoutSigns;
        // Each "#" goes, wherever it stands, and the second trim removes space that it was hiding:
        // "# 25" becomes " 25" and then "25". A query of "#" alone leaves no number, so it can
        // match by name only.
        std::copy_if(trimmed.begin(), trimmed.end(), std::back_inserter(withoutSigns), [](char c) { return c != '#'; });
        const std::string_view number = trimmedInlineSpace(withoutSigns);
        if (!number.empty()) {
            numberText = Text::fold(number);
            numberValue = integerValue(number);
        }
    }
    std::vector<std::size_t> shown;
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (PokedexPresentation::passes(m_rows[row], filter) &&
            (trimmed.empty() || matches(row, foldedQuery, numberText, numberValue))) {
            shown.push_back(row);
        }
    }
    // Positions are collected in row order, and the stable sort keeps that order for rows that tie
    // completely.
    std::stable_sort(shown.begin(), shown.end(),
                     [this, sort](std::size_t lhs, std::size_t rhs) { return precedes(lhs, rhs, sort); });
    return shown;
}

// Tries the name, then the numeric value, then the digits as text. The value test finds number 25
// for "0025", which neither "25" nor "025" contains; the text test finds it for "02", through
// "025".
bool PokedexRowIndex::matches(std::size_t row, const std::string& foldedQuery,
                              const std::optional<std::string>& numberText,
                              const std::optional<std::int64_t>& numberValue) const
{
    const Keys& keys = m_keys[row];
    if (keys.foldedName.find(foldedQuery) != std::string::npos) {
        return true;
    }
    const auto& number = m_rows[row].nationalPokedexID;
    if (!number || !numberText) {
        return false;
    }
    // The row has a number by now, so a query that did not parse as an integer compares unequal
    // here.
    if (numberValue == number) {
        return true;
    }
    return keys.number.find(*numberText) != std::string::npos ||
           keys.paddedNumber.find(*numberText) != std::string::npos;
}

// Negative when lhs comes first, positive when rhs does. Rows with a number precede those without,
// and two rows without one tie.
int PokedexRowIndex::numberOrder(std::size_t lhs, std::size_t rhs) const
{
    const auto& left = m_rows[lhs].nationalPokedexID;
    const auto& right = m_rows[rhs].nationalPokedexID;
    if (left.has_value() != right.has_value()) {
        return left ? -1 : 1;
    }
    if (left && *left != *right) {
        return *left < *right ? -1 : 1;
    }
    return 0;
}

// Compares the composed names by their bytes, so the same name in composed and decomposed spelling
// counts as equal and the ID decides. Zero means that both name and ID are equal.
int PokedexRowIndex::nameAndIDOrder(std::size_t lhs, std::size_t rhs) const
{
    const auto& left = m_keys[lhs].composedName;
    const auto& right = m_keys[rhs].composedName;
    if (left == right) {
        const auto& leftID = m_rows[lhs].id.rawValue();
        const auto& rightID = m_rows[rhs].id.rawValue();
        return leftID == rightID ? 0 : (leftID < rightID ? -1 : 1);
    }
    return left < right ? -1 : 1;
}

int PokedexRowIndex::dexOrder(std::size_t lhs, std::size_t rhs) const
{
    const int byNumber = numberOrder(lhs, rhs);
    return byNumber != 0 ? byNumber : nameAndIDOrder(lhs, rhs);
}

// Each case returns only when its criterion differs; otherwise it breaks out to the dexOrder()
// tie-break. Equal rows give false both ways, as std::stable_sort requires.
bool PokedexRowIndex::precedes(std::size_t lhs, std::size_t rhs, PokedexSort sort) const
{
    const auto& left = m_rows[lhs];
    const auto& right = m_rows[rhs];
    switch (sort) {
    case PokedexSort::dexNumber:
        break;
    case PokedexSort::name:
        if (m_keys[lhs].nameSortKey != m_keys[rhs].nameSortKey) {
            return m_keys[lhs].nameSortKey < m_keys[rhs].nameSortKey;
        }
        break;
    case PokedexSort::collectionStatus:
        if (left.isRepresented() != right.isRepresented()) {
            return left.isRepresented();
        }
        break;
    case PokedexSort::cardCount:
        // Larger counts come first: 5 unique with 6 copies, then 5 unique with 5 copies, then 4
        // unique with 9 copies.
        if (left.uniqueOwned != right.uniqueOwned) {
            return left.uniqueOwned > right.uniqueOwned;
        }
        if (left.physicalCopies != right.physicalCopies) {
            return left.physicalCopies > right.physicalCopies;
        }
        break;
    }
    return dexOrder(lhs, rhs) < 0;
}

} // namespace tessavane
