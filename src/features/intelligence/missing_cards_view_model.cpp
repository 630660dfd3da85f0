/*
 * Reads a set's card records through a filter, holds them sorted and pages them for the view. A
 * load runs in three waits: the set's name, the records, then the stored page size. A new filter
 * loads again from the first page, while a new order only rearranges the rows already held. The
 * object may be destroyed during a wait, so each coroutine keeps a QPointer to it and checks that
 * before using members again.
 */
#include "features/intelligence/missing_cards_view_model.h"

#include "foundation/localization/l10n.h"
#include "services/collection/missing_cards_sort_engine.h"
#include "services/collection/pagination_preference.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>

namespace tessavane {
namespace {

std::string missingCardsSortKey(MissingCardSort sort)
{
    switch (sort) {
    case MissingCardSort::collectorNumber:
        return "collection.sort_number";
    case MissingCardSort::name:
        return "collection.sort_name";
    case MissingCardSort::rarity:
        return "card.rarity";
    case MissingCardSort::estimatedValueAscending:
        return "intelligence.lowest_value";
    case MissingCardSort::estimatedValueDescending:
        return "intelligence.highest_value";
    }
    // A value that no case covers falls back to the collector number text.
    return "collection.sort_number";
}

} // namespace

MissingCardsViewModel::MissingCardsViewModel(std::optional<SetIntelligenceServices> services, SetID setID,
                                             QObject* parent, MissingCardFilter filter)
    : QObject(parent)
    , m_services(std::move(services))
    , m_setID(std::move(setID))
    , m_filter(std::move(filter))
{
}

MissingCardFilter MissingCardsViewModel::filterCounting(std::optional<CompletionMode> mode)
{
    MissingCardFilter filter;
    // An empty optional equals neither mode, so without a mode both flags are false. With core,
    // coreOnly is true and masterOnly false.
    filter.coreOnly = mode == CompletionMode::core;
    filter.masterOnly = mode == CompletionMode::master;
    return filter;
}

std::string MissingCardsViewModel::subtitleText() const
{
    // Counts all rows, not those on the current page: 45 rows shown 20 at a time still give 45.
    const std::string count =
        L10n::resolved("intelligence.missing_cards_count", "%lld missing", {static_cast<std::int64_t>(m_rows.size())});
    return m_setName.empty() ? count : m_setName + " · " + count;
}

std::string MissingCardsViewModel::sortAccessibilityValue() const
{
    std::string value = L10n::text(missingCardsSortKey(m_filter.sort));
    if (usesDirection(m_filter.sort)) {
        value += ", " + L10n::text(m_filter.ascending ? "sets.sort_ascending" : "sets.sort_descending");
    }
    return value;
}

QCoro::Task<void> MissingCardsViewModel::load(bool resetPage)
{
    const QPointer<MissingCardsViewModel> self(this);
    if (!m_services) {
        co_return;
    }
    // Copies kept in the coroutine, so the reads below do not depend on this object while they
    // wait.
    const SetIntelligenceServices services = *m_services;
    const SetID setID = m_setID;
    // The name is read only while it is empty. A set that is not found, or a failed read, gives
    // the identifier as the name, and the cards are still loaded.
    if (m_setName.empty()) {
        std::string name = setID.rawValue();
        try {
            auto reading = setIntelligenceCall(services, [setID](const SetIntelligenceServices& s) {
                const auto set = s.cards->set(setID);
                return set ? std::optional<std::string>(set->name) : std::nullopt;
            });
            name = (co_await reading).value_or(setID.rawValue());
        } catch (...) {
            name = setID.rawValue();
        }
        if (!self) {
            co_return;
        }
        assignProperty(this, m_setName, std::move(name), &MissingCardsViewModel::setNameChanged);
    }

    std::vector<MissingCardRecord> records;
    std::optional<std::string> error;
    try {
        // The filter is captured as it stands now, for the read. The order is taken from m_filter
        // after the wait, so one chosen in the meantime is applied to the result.
        auto reading = setIntelligenceCall(services, [setID, filter = m_filter](const SetIntelligenceServices& s) {
            return s.analytics->missingCardRecords(setID, filter);
        });
        records = co_await reading;
    } catch (...) {
        UserFacingFailure::log(std::current_exception(), "load_missing_cards");
        error = L10n::text("error.generic");
    }
    if (!self) {
        co_return;
    }
    // After a failed read the records are empty, so the list is cleared and the error takes its
    // place. After a good one the error is empty, which removes an earlier message.
    setRows(MissingCardsSortEngine::sort(std::move(records), m_filter.sort, m_filter.ascending));
    setErrorText(std::move(error));

    auto sizing = readIntelligencePageSize(services);
    const std::int64_t size = co_await sizing;
    if (!self) {
        co_return;
    }
    // Size, index and total are changed in a copy and set together, so listeners do not see a
    // window with only some of them updated. The total comes from m_rows, which must be set by
    // then.
    PageWindow page = m_page;
    page.setPageSize(size);
    if (resetPage) {
        page.pageIndex = 0;
    }
    page.updateTotalCount(static_cast<std::int64_t>(m_rows.size()));
    setPage(page);
    pruneOpenedCardIfNeeded();
}

QCoro::Task<void> MissingCardsViewModel::applyFilter(MissingCardFilter filter)
{
    setFilterValue(std::move(filter));
    auto loading = load(true);
    co_await loading;
}

void MissingCardsViewModel::applySort(MissingCardSort sort, std::optional<bool> ascending)
{
    MissingCardFilter filter = m_filter;
    filter.sort = sort;
    if (ascending) {
        filter.ascending = *ascending;
    }
    setFilterValue(filter);
    // The same records stay, so no read is needed. The page index is not reset here, unlike in
    // applyFilter().
    setRows(MissingCardsSortEngine::sort(m_rows, m_filter.sort, m_filter.ascending));
    PageWindow page = m_page;
    page.updateTotalCount(static_cast<std::int64_t>(m_rows.size()));
    setPage(page);
}

void MissingCardsViewModel::openCard(const CardID& cardID)
{
    setNavigation({cardID});
}

void MissingCardsViewModel::dismissCard()
{
    setNavigation({});
}

void MissingCardsViewModel::pruneOpenedCardIfNeeded()
{
    // This refers into m_navigation, which dismissCard() replaces, so it must not be read after
    // that call.
    const auto& opened = m_navigation.openedCardID;
    if (opened && std::none_of(m_rows.begin(), m_rows.end(),
                               [&](const MissingCardRecord& record) { return record.summary.id == *opened; })) {
        dismissCard();
    }
}

// Stores the size for later loads to read back; it does not put it into m_page itself. Without
// services nothing is stored, but the total is still brought up to date.
QCoro::Task<void> MissingCardsViewModel::persistPageSize(std::int64_t size)
{
    const QPointer<MissingCardsViewModel> self(this);
    if (m_services) {
        auto storing = storeIntelligencePageSize(*m_services, size);
        co_await storing;
    }
    if (self) {
        PageWindow page = m_page;
        page.updateTotalCount(static_cast<std::int64_t>(m_rows.size()));
        setPage(page);
    }
}

void MissingCardsViewModel::setRows(std::vector<MissingCardRecord> rows)
{
    assignProperty(this, m_rows, std::move(rows), &MissingCardsViewModel::rowsChanged);
}

void MissingCardsViewModel::setFilterValue(MissingCardFilter filter)
{
    assignProperty(this, m_filter, std::move(filter), &MissingCardsViewModel::filterChanged);
}

void MissingCardsViewModel::setPage(PageWindow page)
{
    assignProperty(this, m_page, page, &MissingCardsViewModel::pageChanged);
}

void MissingCardsViewModel::setNavigation(MissingCardsNavigationModel navigation)
{
    assignProperty(this, m_navigation, std::move(navigation), &MissingCardsViewModel::navigationChanged);
}

void MissingCardsViewModel::setErrorText(std::optional<std::string> text)
{
    assignProperty(this, m_errorText, std::move(text), &MissingCardsViewModel::errorTextChanged);
}

} // namespace tessavane
