#pragma once

#include "features/intelligence/set_intelligence_services.h"
#include "foundation/ids/typed_id.h"
#include "foundation/paging/page_window.h"
#include "models/collection/completion_mode.h"
#include "models/collection/missing_card_filter.h"
#include "models/collection/missing_card_record.h"

#include <QCoroTask>
#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// The card whose details page the missing-cards list opened.
struct MissingCardsNavigationModel {
    std::optional<CardID> openedCardID;

    friend bool operator==(const MissingCardsNavigationModel&, const MissingCardsNavigationModel&) = default;
};

// The missing cards screen's state for one set: every card passing the filter in display order, paged in memory, the
// set's name and the card opened from the list. A property notifies only when its value changes. Main thread only.
class MissingCardsViewModel : public QObject {
    Q_OBJECT

public:
    // Without services every load leaves the list empty.
    MissingCardsViewModel(std::optional<SetIntelligenceServices> services, SetID setID, QObject* parent = nullptr,
                          MissingCardFilter filter = {});

    // The fresh filter that lists the missing cards a completion mode counts: core cards for core, cards with a
    // master-set print still unowned for master, every card otherwise.
    static MissingCardFilter filterCounting(std::optional<CompletionMode> mode);

    const SetID& setID() const { return m_setID; }
    const std::vector<MissingCardRecord>& rows() const { return m_rows; }
    const MissingCardFilter& filter() const { return m_filter; }
    const PageWindow& page() const { return m_page; }
    const std::string& setName() const { return m_setName; }
    const MissingCardsNavigationModel& navigation() const { return m_navigation; }
    // The "error.generic" text while the last read of the cards failed.
    const std::optional<std::string>& errorText() const { return m_errorText; }

    // "<n> missing", led by the set's name once known.
    std::string subtitleText() const;
    // The sort's name, with its direction for the sorts that have one.
    std::string sortAccessibilityValue() const;

    // Reads the set's name (once), the cards and the page size; `resetPage` returns to the first page.
    QCoro::Task<void> load(bool resetPage);
    // A new scope or core/secret flag: reloads from the first page.
    QCoro::Task<void> applyFilter(MissingCardFilter filter);
    // Re-orders the loaded rows without reading again; no direction keeps the current one.
    void applySort(MissingCardSort sort, std::optional<bool> ascending = std::nullopt);
    void openCard(const CardID& cardID);
    void dismissCard();
    // The window as the pagination bar wrote it.
    void setPage(PageWindow page);
    // Stores the size the bar has already applied; the setting is shared by every paged screen.
    QCoro::Task<void> persistPageSize(std::int64_t size);

signals:
    void rowsChanged();
    void filterChanged();
    void pageChanged();
    void setNameChanged();
    void navigationChanged();
    void errorTextChanged();

private:
    void setRows(std::vector<MissingCardRecord> rows);
    void setFilterValue(MissingCardFilter filter);
    void setNavigation(MissingCardsNavigationModel navigation);
    void setErrorText(std::optional<std::string> text);
    void pruneOpenedCardIfNeeded();

    std::optional<SetIntelligenceServices> m_services;
    SetID m_setID;
    std::vector<MissingCardRecord> m_rows;
    MissingCardFilter m_filter;
    PageWindow m_page;
    std::string m_setName;
    MissingCardsNavigationModel m_navigation;
    std::optional<std::string> m_errorText;
};

} // namespace tessavane
