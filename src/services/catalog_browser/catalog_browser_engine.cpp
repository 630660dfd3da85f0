/*
 * Turns loaded series, sets and cards into what the browser shows by scoping, filtering, text
 * matching and sorting. The main path is snapshot: it narrows sets and series to the requested
 * scope, picks the matching cards, lets those cards and the sets' own texts decide which sets and
 * series stay, then sorts the remaining series and sets. Text queries go through FoldedQuery,
 * which folds the query once and each field as it is tested. Sorting works on positions and
 * pointers, so series and sets are copied or moved only after their order is settled. No result is
 * kept between calls.
 */
#include "services/catalog_browser/catalog_browser_engine.h"

#include "foundation/text/localized_comparison.h"
#include "foundation/text/text_folding.h"

#include <algorithm>
#include <ctime>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace tessavane::CatalogBrowserEngine {
namespace {

bool isASCII(std::string_view text)
{
    // The cast matters where char is signed: byte 0xC3 would read as -61, pass the comparison and
    // be taken for ASCII. Empty text counts as ASCII and folds to an empty string.
    return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// The folded form; plain ASCII (most catalog names) folds without ICU, to the same result.
std::string folded(std::string_view text)
{
    if (!isASCII(text)) {
        return Text::foldedForm(text);
    }
    // Letters are lowercased, digits stay, and a run of other characters becomes one blank:
    // "Ho-Oh's  Nest!" gives "ho ohs nest".
    std::string result;
    result.reserve(text.size());
    bool blankPending = false;
    for (const char byte : text) {
        // Skipped without touching blankPending, so the letters on both sides join up instead of
        // becoming two words.
        if (byte == '\'' || byte == '`') {
            continue;
        }
        const char lower = (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte;
        if (!((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9'))) {
            blankPending = true;
            continue;
        }
        // The blank is written only when another letter or digit follows, so trailing separators
        // add nothing; the empty check does the same for leading ones. The result therefore never
        // starts or ends with a blank.
        if (blankPending && !result.empty()) {
            result.push_back(' ');
        }
        blankPending = false;
        result.push_back(lower);
    }
    return result;
}

// A query folded once for many fields.
class FoldedQuery {
public:
    explicit FoldedQuery(std::string_view query)
        : m_folded(folded(query))
    {
    }

    bool containedIn(std::string_view field) const
    {
        // Must come before the empty-query test below, which would otherwise accept an empty
        // field.
        if (field.empty()) {
            return false;
        }
        // A query such as "!!" folds to nothing and is accepted without folding the field.
        // Containment is by substring, not by word: "char" is found in "charizard".
        return m_folded.empty() || folded(field).find(m_folded) != std::string::npos;
    }
    // Without this overload a std::string argument would be ambiguous, since it converts equally
    // well to a string_view and to an optional string.
    bool containedIn(const std::string& field) const { return containedIn(std::string_view(field)); }
    bool containedIn(const std::optional<std::string>& field) const
    {
        return field && containedIn(std::string_view(*field));
    }

private:
    std::string m_folded;
};

// Each field is tested alone, so a query that runs from the card name into the set name matches
// neither. The tests stop at the first hit, which saves folding the remaining fields.
bool cardTextMatches(const CatalogCardSummary& card, const FoldedQuery& query)
{
    return query.containedIn(card.name) || query.containedIn(card.collectorNumber) || query.containedIn(card.setName) ||
           query.containedIn(card.seriesName);
}

bool setTextMatchesFolded(const ExpansionSet& set, const FoldedQuery& query)
{
    if (query.containedIn(set.name) || query.containedIn(set.providerName.empty() ? set.name : set.providerName) ||
        query.containedIn(set.printedName) || query.containedIn(set.setCode) || query.containedIn(set.abbreviation) ||
        query.containedIn(set.seriesName)) {
        return true;
    }
    // The year is matched as text, so "199" finds a set released in 1999. The temporary string
    // lives until the whole expression is evaluated, which keeps the view valid.
    return set.releaseDate && query.containedIn(std::string_view(std::to_string(releaseYear(*set.releaseDate))));
}

// An absent date belongs to no year, so undated records fail any year filter.
bool releasedIn(const std::optional<Timestamp>& date, int year)
{
    return date && releaseYear(*date) == year;
}

// One entry of a sort: its primary key and its tie-breaks, computed once.
struct SortEntry {
    // Position in the caller's record list. It travels with the entry while sorting and becomes
    // the sort's output.
    std::size_t index = 0;
    // Borrowed from the record, which must stay in place until the sort is done.
    const std::string* name = nullptr;
    // The name's sort key, made when a tie first needs it: most keys of a date or count sort never do.
    mutable std::optional<std::string> nameKey;
    // Filled only for KeyKind::name, just as count and date are filled only for their own kinds.
    // The comparator reads the one field that the kind selects.
    std::string primaryNameKey;
    std::int64_t count = 0;
    std::optional<Timestamp> date;
};

// Fills the cache through a const reference because the sort comparator sees only const entries.
// The key then moves along with its entry, so a name is converted at most once per sort.
const std::string& nameKeyOf(const SortEntry& entry)
{
    if (!entry.nameKey) {
        entry.nameKey = Text::localizedCaseInsensitiveSortKey(*entry.name);
    }
    return *entry.nameKey;
}

enum class KeyKind {
    name,
    date,
    count,
};

// The positions of `records` in sorted order.
template <typename Record>
std::vector<std::size_t> sortOrder(const std::vector<const Record*>& records, std::vector<SortEntry> entries,
                                   KeyKind kind, bool ascending)
{
    // The comparator must be a strict ordering, so each case returns only when the keys differ and
    // otherwise breaks out to the shared tie-breaks. The direction applies to the primary key
    // alone: with counts 5, 5 and 9 descending, 9 comes first and the two fives still run from A
    // to Z.
    std::sort(entries.begin(), entries.end(), [&](const SortEntry& lhs, const SortEntry& rhs) {
        switch (kind) {
        case KeyKind::name:
            if (lhs.primaryNameKey != rhs.primaryNameKey) {
                return ascending ? lhs.primaryNameKey < rhs.primaryNameKey : lhs.primaryNameKey > rhs.primaryNameKey;
            }
            break;
        case KeyKind::count:
            if (lhs.count != rhs.count) {
                return ascending ? lhs.count < rhs.count : lhs.count > rhs.count;
            }
            break;
        case KeyKind::date: {
            // Direction is handled inside the call, because simply swapping the operands for
            // descending order would bring missing dates to the front. Two equal or two missing
            // dates fall through to the name.
            const auto order = compareDatesMissingLast(lhs.date, rhs.date, ascending);
            if (order != DateOrder::undecided) {
                return order == DateOrder::lhsFirst;
            }
            break;
        }
        }
        const auto& lhsName = nameKeyOf(lhs);
        const auto& rhsName = nameKeyOf(rhs);
        if (lhsName != rhsName) {
            return lhsName < rhsName;
        }
        // std::sort is not stable, so the identifier is what gives records with equal keys and
        // names a repeatable order.
        return records[lhs.index]->id.rawValue() < records[rhs.index]->id.rawValue();
    });
    std::vector<std::size_t> order;
    order.reserve(entries.size());
    for (const auto& entry : entries) {
        order.push_back(entry.index);
    }
    return order;
}

// The earliest release date of each series' sets.
std::unordered_map<std::string, Timestamp> earliestReleaseBySeries(const std::vector<const ExpansionSet*>& sets)
{
    std::unordered_map<std::string, Timestamp> result;
    for (const auto* set : sets) {
        if (!set->releaseDate) {
            continue;
        }
        // emplace leaves an existing entry untouched and returns its position, so a later set can
        // only lower the stored date. Releases in 2001, 1999 and 2003 end as 1999.
        const auto [position, inserted] = result.emplace(set->seriesID.rawValue(), *set->releaseDate);
        if (!inserted && *set->releaseDate < position->second) {
            position->second = *set->releaseDate;
        }
    }
    return result;
}

// Follows the same rule as the public overload, but reads a prepared map so that sorting many
// series does not rescan all sets for each one.
std::optional<Timestamp> publishedDate(const Series& series,
                                       const std::unordered_map<std::string, Timestamp>& earliestRelease)
{
    if (series.startDate) {
        return series.startDate;
    }
    const auto found = earliestRelease.find(series.id.rawValue());
    return found == earliestRelease.end() ? std::nullopt : std::optional<Timestamp>(found->second);
}

template <typename Record> std::vector<const Record*> pointersTo(const std::vector<Record>& records)
{
    std::vector<const Record*> result;
    result.reserve(records.size());
    for (const auto& record : records) {
        // The pointers refer to elements of the caller's vector and dangle once it is resized or
        // destroyed.
        result.push_back(&record);
    }
    return result;
}

std::vector<std::size_t> seriesOrder(const std::vector<const Series*>& series,
                                     const std::vector<const ExpansionSet*>& sets, CatalogSeriesSort sort,
                                     bool ascending)
{
    // Only the year sort needs the dates, so the other sorts skip the pass over the sets.
    const auto earliestRelease = sort == CatalogSeriesSort::yearPublished
                                     ? earliestReleaseBySeries(sets)
                                     : std::unordered_map<std::string, Timestamp>{};
    std::vector<SortEntry> entries(series.size());
    for (std::size_t index = 0; index < series.size(); ++index) {
        auto& entry = entries[index];
        const auto& record = *series[index];
        entry.index = index;
        entry.name = &record.name;
        switch (sort) {
        case CatalogSeriesSort::title:
            // Also fills the entry's cached nameKey, so tie-breaks have nothing left to compute.
            entry.primaryNameKey = nameKeyOf(entry);
            break;
        case CatalogSeriesSort::yearPublished:
            entry.date = publishedDate(record, earliestRelease);
            break;
        case CatalogSeriesSort::cardCount:
            entry.count = record.cardCount;
            break;
        case CatalogSeriesSort::setCount:
            entry.count = record.setCount;
            break;
        }
    }
    // Must agree with the field filled in the switch above. A new sort needs a change in both
    // places: left out here it would be treated as a count, and with count still 0 everywhere the
    // order would come from the names alone.
    const auto kind = sort == CatalogSeriesSort::title           ? KeyKind::name
                      : sort == CatalogSeriesSort::yearPublished ? KeyKind::date
                                                                 : KeyKind::count;
    return sortOrder(series, std::move(entries), kind, ascending);
}

std::vector<std::size_t> setOrder(const std::vector<const ExpansionSet*>& sets, CatalogSetSort sort, bool ascending)
{
    std::vector<SortEntry> entries(sets.size());
    for (std::size_t index = 0; index < sets.size(); ++index) {
        auto& entry = entries[index];
        const auto& record = *sets[index];
        entry.index = index;
        entry.name = &record.name;
        switch (sort) {
        case CatalogSetSort::title:
            entry.primaryNameKey = nameKeyOf(entry);
            break;
        case CatalogSetSort::yearPublished:
            entry.date = record.releaseDate;
            break;
        case CatalogSetSort::cardCount:
            entry.count = record.localCardCount;
            break;
        case CatalogSetSort::series:
            // Groups the sets by series. Inside one series the primary keys are equal, so sets run
            // by their own name ascending even when the series run descending.
            entry.primaryNameKey = Text::localizedCaseInsensitiveSortKey(record.seriesName);
            break;
        }
    }
    const auto kind = (sort == CatalogSetSort::title || sort == CatalogSetSort::series) ? KeyKind::name
                      : sort == CatalogSetSort::yearPublished                           ? KeyKind::date
                                                                                        : KeyKind::count;
    return sortOrder(sets, std::move(entries), kind, ascending);
}

// Copies of the records in the given order.
template <typename Record>
std::vector<Record> inOrder(const std::vector<const Record*>& records, const std::vector<std::size_t>& order)
{
    std::vector<Record> result;
    result.reserve(order.size());
    for (const auto index : order) {
        result.push_back(*records[index]);
    }
    return result;
}

} // namespace

int releaseYear(Timestamp date)
{
    // Rounds down rather than toward zero, which matters before 1970: half a second before the
    // epoch becomes -1 and stays in 1969 in UTC, where truncation would give 0 and 1970.
    const auto seconds =
        static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(date).time_since_epoch().count());
    std::tm parts{};
    localtime_r(&seconds, &parts);
    // tm_year counts from 1900, so 99 stands for 1999.
    return parts.tm_year + 1900;
}

bool contains(const std::optional<std::string>& field, std::string_view query)
{
    return FoldedQuery(query).containedIn(field);
}

bool matches(const CatalogCardSummary& card, std::string_view query)
{
    // Only a truly empty query accepts a card outright. A blank one is not trimmed here; it folds
    // to nothing and still needs one non-empty field.
    return query.empty() || cardTextMatches(card, FoldedQuery(query));
}

bool setTextMatches(const ExpansionSet& set, std::string_view query)
{
    return setTextMatchesFolded(set, FoldedQuery(query));
}

bool seriesTextMatches(const Series& series, std::string_view query)
{
    const FoldedQuery folded(query);
    return folded.containedIn(series.name) || folded.containedIn(series.abbreviation);
}

DateOrder compareDatesMissingLast(const std::optional<Timestamp>& lhs, const std::optional<Timestamp>& rhs,
                                  bool ascending)
{
    if (lhs && rhs) {
        if (*lhs == *rhs) {
            return DateOrder::undecided;
        }
        // Reached only with two different dates, so exactly one side goes first.
        return (ascending ? *lhs < *rhs : *lhs > *rhs) ? DateOrder::lhsFirst : DateOrder::rhsFirst;
    }
    if (lhs) {
        return DateOrder::lhsFirst;
    }
    return rhs ? DateOrder::rhsFirst : DateOrder::undecided;
}

std::optional<Timestamp> publishedDate(const Series& series, const std::vector<ExpansionSet>& sets)
{
    if (series.startDate) {
        return series.startDate;
    }
    std::optional<Timestamp> earliest;
    for (const auto& set : sets) {
        // Sets of other series and undated sets are passed over; if none remains the result is
        // empty.
        if (set.seriesID == series.id && set.releaseDate && (!earliest || *set.releaseDate < *earliest)) {
            earliest = set.releaseDate;
        }
    }
    return earliest;
}

std::vector<int> availableYears(const std::vector<ExpansionSet>& sets)
{
    std::vector<int> years;
    for (const auto& set : sets) {
        if (set.releaseDate) {
            years.push_back(releaseYear(*set.releaseDate));
        }
    }
    // std::unique removes only adjacent duplicates, so the sort has to come first: 1999, 2003,
    // 1999 becomes 2003, 1999, 1999 and then 2003, 1999.
    std::sort(years.begin(), years.end(), std::greater<>());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

std::vector<Series> sorted(std::vector<Series> series, const std::vector<ExpansionSet>& sets, CatalogSeriesSort sort,
                           bool ascending)
{
    // The order is complete before any record moves, because the sort reads names and identifiers
    // through pointers into this vector.
    const auto order = seriesOrder(pointersTo(series), pointersTo(sets), sort, ascending);
    std::vector<Series> result;
    result.reserve(order.size());
    for (const auto index : order) {
        // Each position occurs once in the order, so no record is moved from twice.
        result.push_back(std::move(series[index]));
    }
    return result;
}

std::vector<ExpansionSet> sorted(std::vector<ExpansionSet> sets, CatalogSetSort sort, bool ascending)
{
    const auto order = setOrder(pointersTo(sets), sort, ascending);
    std::vector<ExpansionSet> result;
    result.reserve(order.size());
    for (const auto index : order) {
        result.push_back(std::move(sets[index]));
    }
    return result;
}

CatalogBrowserSnapshot snapshot(const std::vector<Series>& series, const std::vector<ExpansionSet>& sets,
                                const std::vector<CatalogCardSummary>& cards, const CatalogBrowserRequest& request)
{
    const std::string query = Text::trimmed(request.text);
    // Decided on the trimmed text, so blanks alone count as no query. Punctuation alone does count
    // as one, although it folds to nothing and then matches any non-empty field.
    const bool queryPresent = !query.empty();
    const FoldedQuery foldedQuery(query);
    const auto& filters = request.filters;

    // Pointers into the inputs: only the visible records are copied, once, into the result.
    std::vector<const ExpansionSet*> scopedSets;
    for (const auto& set : sets) {
        // With both scopes given a set must satisfy both.
        if ((!request.scopeSeriesID || set.seriesID == *request.scopeSeriesID) &&
            (!request.scopeSetID || set.id == *request.scopeSetID)) {
            scopedSets.push_back(&set);
        }
    }

    std::vector<const Series*> scopedSeries;
    // The series scope takes precedence here; the set scope picks series only when it stands
    // alone, through the owner of the scoped set.
    if (request.scopeSeriesID) {
        for (const auto& record : series) {
            if (record.id == *request.scopeSeriesID) {
                scopedSeries.push_back(&record);
            }
        }
    } else if (request.scopeSetID) {
        std::unordered_set<std::string> owners;
        for (const auto* set : scopedSets) {
            owners.insert(set->seriesID.rawValue());
        }
        for (const auto& record : series) {
            if (owners.contains(record.id.rawValue())) {
                scopedSeries.push_back(&record);
            }
        }
    } else {
        for (const auto& record : series) {
            scopedSeries.push_back(&record);
        }
    }

    // The first scoped set of each identifier, and of each series.
    std::unordered_map<std::string, const ExpansionSet*> scopedSetByID;
    std::unordered_map<std::string, std::vector<const ExpansionSet*>> scopedSetsBySeries;
    for (const auto* set : scopedSets) {
        // emplace ignores a repeated identifier, so the first set keeps it. The per-series lists
        // below keep every set in input order.
        scopedSetByID.emplace(set->id.rawValue(), set);
        scopedSetsBySeries[set->seriesID.rawValue()].push_back(set);
    }

    // Without a query no card is shown, so none needs matching.
    std::vector<CatalogCardSummary> matchingCards;
    std::unordered_set<std::string> cardSetIDs;
    if (queryPresent) {
        // Stands in for the series when a card's set is not among the scoped sets: its series name
        // is then compared with the card's. It stays null when the series has no scoped set, and
        // such cards are dropped.
        const ExpansionSet* firstSetOfScope = nullptr;
        if (request.scopeSeriesID) {
            const auto found = scopedSetsBySeries.find(request.scopeSeriesID->rawValue());
            firstSetOfScope = found == scopedSetsBySeries.end() ? nullptr : found->second.front();
        }
        for (const auto& card : cards) {
            const auto ownSet = scopedSetByID.find(card.setID.rawValue());
            const ExpansionSet* cardSet = ownSet == scopedSetByID.end() ? nullptr : ownSet->second;
            if (request.scopeSeriesID) {
                const bool inScope = cardSet != nullptr && cardSet->seriesID == *request.scopeSeriesID;
                if (!inScope && (firstSetOfScope == nullptr || card.seriesName != firstSetOfScope->seriesName)) {
                    continue;
                }
            }
            // Compares identifiers directly, so a card of the scoped set passes even when that set
            // is absent from the loaded sets.
            if (request.scopeSetID && card.setID != *request.scopeSetID) {
                continue;
            }
            if (!filters.seriesName.empty() && card.seriesName != filters.seriesName) {
                continue;
            }
            // The year comes from the card's set, so a card whose set is unknown or undated cannot
            // pass.
            if (filters.year && (cardSet == nullptr || !releasedIn(cardSet->releaseDate, *filters.year))) {
                continue;
            }
            // Last because it is the costliest test, folding up to four fields per card.
            if (!cardTextMatches(card, foldedQuery)) {
                continue;
            }
            matchingCards.push_back(card);
            // Lets a matching card keep its set visible even when the set's own texts do not
            // match.
            cardSetIDs.insert(card.setID.rawValue());
        }
    }

    // The set text match of each scoped set, decided once: visible sets and series both ask.
    std::unordered_set<const ExpansionSet*> textMatchedSets;
    if (queryPresent) {
        for (const auto* set : scopedSets) {
            if (setTextMatchesFolded(*set, foldedQuery)) {
                textMatchedSets.insert(set);
            }
        }
    }

    std::vector<const ExpansionSet*> visibleSets;
    std::unordered_set<std::string> visibleSeriesIDs;
    for (const auto* set : scopedSets) {
        if (!filters.seriesName.empty() && set->seriesName != filters.seriesName) {
            continue;
        }
        if (filters.year && !releasedIn(set->releaseDate, *filters.year)) {
            continue;
        }
        // The set needs its own text match or a matching card. A query for a card name thus shows
        // the sets containing that card.
        if (queryPresent && !textMatchedSets.contains(set) && !cardSetIDs.contains(set->id.rawValue())) {
            continue;
        }
        visibleSets.push_back(set);
        visibleSeriesIDs.insert(set->seriesID.rawValue());
    }

    // Gives ownSets something to refer to for a series without scoped sets, so the lists are never
    // copied.
    static const std::vector<const ExpansionSet*> noSets;
    std::vector<const Series*> visibleSeries;
    for (const auto* record : scopedSeries) {
        const auto found = scopedSetsBySeries.find(record->id.rawValue());
        const auto& ownSets = found == scopedSetsBySeries.end() ? noSets : found->second;
        if (!filters.seriesName.empty() && record->name != filters.seriesName) {
            continue;
        }
        if (filters.year) {
            std::optional<Timestamp> published = record->startDate;
            if (!published) {
                for (const auto* set : ownSets) {
                    if (set->releaseDate && (!published || *set->releaseDate < *published)) {
                        published = set->releaseDate;
                    }
                }
            }
            // Either the published year or any set's year is enough: a series begun in 1999 with a
            // set from 2003 passes for both years.
            const bool passes = releasedIn(published, *filters.year) ||
                                std::any_of(ownSets.begin(), ownSets.end(), [&](const ExpansionSet* set) {
                                    return releasedIn(set->releaseDate, *filters.year);
                                });
            if (!passes) {
                continue;
            }
        }
        // A series stays through its own texts, a visible set, or a scoped set whose text matched.
        // The last covers sets hidden by the year filter: a series begun in 1999 stays under that
        // year although its matching set from 2003 is gone.
        if (queryPresent && !foldedQuery.containedIn(record->name) && !foldedQuery.containedIn(record->abbreviation) &&
            !visibleSeriesIDs.contains(record->id.rawValue()) &&
            std::none_of(ownSets.begin(), ownSets.end(),
                         [&](const ExpansionSet* set) { return textMatchedSets.contains(set); })) {
            continue;
        }
        visibleSeries.push_back(record);
    }

    CatalogBrowserSnapshot result;
    result.series =
        inOrder(visibleSeries, seriesOrder(visibleSeries, scopedSets, request.seriesSort, request.seriesAscending));
    result.sets = inOrder(visibleSets, setOrder(visibleSets, request.setSort, request.setAscending));
    // Cards keep the order in which they were passed in; no sort applies to them.
    result.cards = queryPresent ? std::move(matchingCards) : std::vector<CatalogCardSummary>{};
    return result;
}

} // namespace tessavane::CatalogBrowserEngine
