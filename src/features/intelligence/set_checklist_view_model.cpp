/*
 * Reads a set's checklist on a worker and holds the page, selection and opened card that a view
 * follows through signals. A load publishes rows and error first, then waits for the page size and
 * fits the window to the new row count. Both coroutines can outlive the object while suspended, so
 * they check a QPointer before touching members again.
 */
#include "features/intelligence/set_checklist_view_model.h"

#include "foundation/localization/l10n.h"
#include "services/collection/pagination_preference.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>

namespace tessavane {

SetChecklistViewModel::SetChecklistViewModel(std::optional<SetIntelligenceServices> services, SetID setID,
                                             CompletionMode mode, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_setID(std::move(setID))
    , m_mode(mode)
{
}

QCoro::Task<void> SetChecklistViewModel::load()
{
    const QPointer<SetChecklistViewModel> self(this);
    if (!m_services) {
        co_return;
    }
    const SetIntelligenceServices services = *m_services;
    std::vector<ChecklistRow> rows;
    std::optional<std::string> error;
    try {
        // The set ID and mode are copied into the call, so the worker thread reads no member of
        // this object.
        auto reading =
            setIntelligenceCall(services, [setID = m_setID, mode = m_mode](const SetIntelligenceServices& s) {
                return s.analytics->checklistRows(setID, mode);
            });
        rows = co_await reading;
    } catch (...) {
        UserFacingFailure::log(std::current_exception(), "load_set_checklist");
        error = L10n::text("error.generic");
    }
    if (!self) {
        co_return;
    }
    // After a failed read the rows are empty and replace those of the last load; after a good one
    // the empty error clears an earlier message.
    setRows(std::move(rows));
    setErrorText(std::move(error));

    auto sizing = readIntelligencePageSize(services);
    const std::int64_t size = co_await sizing;
    if (!self) {
        co_return;
    }
    // The window is changed on a copy and assigned once, so listeners never see the new size with
    // the old count.
    PageWindow page = m_page;
    page.setPageSize(size);
    page.updateTotalCount(static_cast<std::int64_t>(m_rows.size()));
    setPage(page);
}

QCoro::Task<void> SetChecklistViewModel::persistPageSize(std::int64_t size)
{
    const QPointer<SetChecklistViewModel> self(this);
    if (m_services) {
        auto storing = storeIntelligencePageSize(*m_services, size);
        co_await storing;
    }
    // A failed write is swallowed by storeIntelligencePageSize, so the window is brought up to
    // date either way.
    if (self) {
        PageWindow page = m_page;
        page.updateTotalCount(static_cast<std::int64_t>(m_rows.size()));
        setPage(page);
    }
}

void SetChecklistViewModel::setPage(PageWindow page)
{
    assignProperty(this, m_page, page, &SetChecklistViewModel::pageChanged);
}

void SetChecklistViewModel::setSelectedID(std::optional<std::string> id)
{
    assignProperty(this, m_selectedID, std::move(id), &SetChecklistViewModel::selectedIDChanged);
}

void SetChecklistViewModel::open(const ChecklistRow& row)
{
    if (row.isOwned) {
        setOpened(row.cardID, std::nullopt);
    } else {
        setOpened(std::nullopt, row.cardID);
    }
}

bool SetChecklistViewModel::openSelected()
{
    if (!m_selectedID) {
        return false;
    }
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [&](const ChecklistRow& row) { return row.id == *m_selectedID; });
    // A load replaces the rows without touching the selection, so the selected ID may name a row
    // that is gone.
    if (found == m_rows.end()) {
        return false;
    }
    open(*found);
    return true;
}

// Without this reset, opening the same row twice would leave the pair unchanged, emit nothing the
// second time and so open no page.
void SetChecklistViewModel::clearOpened()
{
    setOpened(std::nullopt, std::nullopt);
}

void SetChecklistViewModel::setRows(std::vector<ChecklistRow> rows)
{
    assignProperty(this, m_rows, std::move(rows), &SetChecklistViewModel::rowsChanged);
}

void SetChecklistViewModel::setErrorText(std::optional<std::string> text)
{
    assignProperty(this, m_errorText, std::move(text), &SetChecklistViewModel::errorTextChanged);
}

// Both values are stored before the one signal, so a listener never sees the old card beside the
// new one.
void SetChecklistViewModel::setOpened(std::optional<CardID> owned, std::optional<CardID> card)
{
    if (m_showOwned != owned || m_showCard != card) {
        m_showOwned = std::move(owned);
        m_showCard = std::move(card);
        emit openedChanged();
    }
}

} // namespace tessavane
