#pragma once

#include "features/storage/storage_services.h"
#include "foundation/paging/page_window.h"
#include "models/audit/audit_records.h"

#include <QCoroTask>
#include <QObject>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tessavane {

// One resolution button of an issue.
struct AuditIssueAction {
    std::string titleKey;
    AuditResolutionKind kind = AuditResolutionKind::ignored;
    bool destructive = false;

    friend bool operator==(const AuditIssueAction&, const AuditIssueAction&) = default;
};

// The issues of one kind on the page shown.
struct AuditIssueGroup {
    AuditObservationResult result = AuditObservationResult::missing;
    std::vector<AuditIssue> issues;
};

// The inventory issues page's state: every unresolved finding of the audits not discarded, paged in memory and
// grouped by kind in a fixed order, and the resolutions running. Main thread only.
class InventoryIssuesModel : public QObject {
    Q_OBJECT

public:
    // Without services the list stays empty and resolving only reloads.
    explicit InventoryIssuesModel(std::optional<StorageServices> services, QObject* parent = nullptr);

    // The seven kinds the page lists, in order: missing, wrong location, wrong card, unexpected, not owned, needs
    // review, unidentified.
    static const std::vector<AuditObservationResult>& listedResults();
    static std::string sectionTitleKey(AuditObservationResult result);
    static std::vector<AuditIssueAction> actions(AuditObservationResult result);
    // What a button records: a new lower-case id, the observation's session, copy and expected item, the observed
    // location as target.
    static AuditResolution resolution(const AuditIssue& issue, AuditResolutionKind kind, Timestamp now);
    // The row's first line: the expected card's name, else the owned copy's, else the observed card's.
    static std::string cardName(const AuditIssue& issue);
    // The row's second line: where a wrongly placed card was found, else the expected location.
    static std::string placeLine(const AuditIssue& issue);
    // The title and message asking before a removal: the card, the number of copies and the location.
    static std::pair<std::string, std::string> removalQuestion(const AuditIssue& issue);

    const std::vector<AuditIssue>& issues() const { return m_issues; }
    const PageWindow& page() const { return m_page; }
    const std::optional<AuditObservationID>& selectedIssueID() const { return m_selectedIssueID; }
    void setSelectedIssueID(std::optional<AuditObservationID> id);
    // The listed kinds in order, newest first within a kind; other results are left out.
    std::vector<AuditIssue> orderedIssues() const;
    // The page shown, by kind; kinds without an issue on it are left out.
    std::vector<AuditIssueGroup> grouped() const;
    bool isResolving(const AuditObservationID& id) const { return m_resolving.contains(id.rawValue()); }
    // A resolution runs, or the list reloads after one.
    bool isBusy() const { return !m_resolving.empty(); }

    // Reads every issue (none when that fails) and the page size (25 when it cannot be read), keeping the first issue
    // shown on screen.
    QCoro::Task<void> reload();
    // The window as the pagination bar wrote it.
    void setPage(PageWindow page);
    // Stores the size the bar has already applied; the setting is shared by every paged page.
    QCoro::Task<void> persistPageSize(std::int64_t size);
    // Records the resolution and applies its effect, ignoring a failure, then reloads. A second press on the same
    // issue while its resolution runs does nothing, so a copy is never moved or removed twice.
    QCoro::Task<void> resolve(AuditIssue issue, AuditResolutionKind kind);

signals:
    void issuesChanged();
    void pageChanged();
    void selectedIssueIDChanged();
    void resolvingChanged();

private:
    void setIssues(std::vector<AuditIssue> issues);
    void setResolving(const AuditObservationID& id, bool running);

    std::optional<StorageServices> m_services;
    std::vector<AuditIssue> m_issues;
    PageWindow m_page;
    std::optional<AuditObservationID> m_selectedIssueID;
    std::set<std::string> m_resolving;
};

} // namespace tessavane
