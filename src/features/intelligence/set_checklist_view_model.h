#pragma once

#include "features/intelligence/set_intelligence_services.h"
#include "foundation/ids/typed_id.h"
#include "foundation/paging/page_window.h"
#include "models/collection/checklist_row.h"
#include "models/collection/completion_mode.h"

#include <QCoroTask>
#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// A set's checklist for one completion target: every row marked owned or missing, paged in memory, the selected row
// and the card a row opened (its owned copies when owned, its details when missing). A property notifies only when
// its value changes. Main thread only.
class SetChecklistViewModel : public QObject {
    Q_OBJECT

public:
    // Without services every load leaves the list empty.
    SetChecklistViewModel(std::optional<SetIntelligenceServices> services, SetID setID, CompletionMode mode,
                          QObject* parent = nullptr);

    const SetID& setID() const { return m_setID; }
    CompletionMode mode() const { return m_mode; }
    const std::vector<ChecklistRow>& rows() const { return m_rows; }
    const PageWindow& page() const { return m_page; }
    std::vector<ChecklistRow> pageRows() const { return m_page.slice(m_rows); }
    // The "error.generic" text while the last read of the rows failed.
    const std::optional<std::string>& errorText() const { return m_errorText; }
    const std::optional<std::string>& selectedID() const { return m_selectedID; }
    // The card whose owned copies, or whose details, a row opened.
    const std::optional<CardID>& showOwned() const { return m_showOwned; }
    const std::optional<CardID>& showCard() const { return m_showCard; }

    // Reads the rows and the page size, keeping the first row shown on screen.
    QCoro::Task<void> load();
    void setPage(PageWindow page);
    QCoro::Task<void> persistPageSize(std::int64_t size);
    void setSelectedID(std::optional<std::string> id);
    // Opens the row: its owned copies when owned, its details when missing.
    void open(const ChecklistRow& row);
    // Return on the list: opens the selected row, looked up among every loaded row; false when none is selected or
    // it is not loaded, so the key goes on to other handlers.
    bool openSelected();
    // Leaving a pushed page clears what opened it.
    void clearOpened();

signals:
    void rowsChanged();
    void pageChanged();
    void errorTextChanged();
    void selectedIDChanged();
    void openedChanged();

private:
    void setRows(std::vector<ChecklistRow> rows);
    void setErrorText(std::optional<std::string> text);
    void setOpened(std::optional<CardID> owned, std::optional<CardID> card);

    std::optional<SetIntelligenceServices> m_services;
    SetID m_setID;
    CompletionMode m_mode;
    std::vector<ChecklistRow> m_rows;
    PageWindow m_page;
    std::optional<std::string> m_errorText;
    std::optional<std::string> m_selectedID;
    std::optional<CardID> m_showOwned;
    std::optional<CardID> m_showCard;
};

} // namespace tessavane
