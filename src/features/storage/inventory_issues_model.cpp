/*
 * Loads the unresolved audit findings through storage calls and keeps them in memory as a list, a
 * page window and a set of ids being resolved. Setters announce changes by signal, and the view
 * rebuilds its rows from grouped(). A button press runs resolve(), which marks the id, records the
 * resolution, reloads and then clears the mark. The coroutines may outlive the object, so after
 * each wait they test a QPointer before touching a member again.
 */
#include "features/storage/inventory_issues_model.h"

#include "data/repositories/catalog_repositories.h"
#include "data/repositories/collection_audit_repository.h"
#include "foundation/ids/uuid.h"
#include "foundation/localization/l10n.h"
#include "services/collection/pagination_preference.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace tessavane {

InventoryIssuesModel::InventoryIssuesModel(std::optional<StorageServices> services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

// The order decides both the sorting and the sections, and a result left out of it does not reach
// the page. The static vector is built on the first call, so the returned reference stays valid.
const std::vector<AuditObservationResult>& InventoryIssuesModel::listedResults()
{
    static const std::vector<AuditObservationResult> results{
        AuditObservationResult::missing,     AuditObservationResult::wrongLocation, AuditObservationResult::wrongCard,
        AuditObservationResult::unexpected,  AuditObservationResult::notOwned,      AuditObservationResult::needsReview,
        AuditObservationResult::unidentified};
    return results;
}

std::string InventoryIssuesModel::sectionTitleKey(AuditObservationResult result)
{
    switch (result) {
    case AuditObservationResult::missing:
        return "audit.missing";
    case AuditObservationResult::wrongLocation:
        return "audit.wrong_location";
    case AuditObservationResult::wrongCard:
        return "audit.wrong_card";
    // The two stay separate kinds, so a page holding both gets two sections under the same title.
    case AuditObservationResult::unexpected:
    case AuditObservationResult::notOwned:
        return "audit.unexpected";
    default:
        return "audit.needs_review";
    }
}

// The view also uses the title key as the button's object name. Kinds without a case of their own,
// such as wrongCard or unidentified, can just be ignored.
std::vector<AuditIssueAction> InventoryIssuesModel::actions(AuditObservationResult result)
{
    switch (result) {
    case AuditObservationResult::missing:
        return {{"audit.keep_in_collection", AuditResolutionKind::keepOwnership, false},
                {"audit.move_unknown", AuditResolutionKind::movedToUnknown, false},
                {"audit.remove_ownership", AuditResolutionKind::ownershipRemoved, true}};
    case AuditObservationResult::wrongLocation:
        return {{"audit.move_here", AuditResolutionKind::movedToCorrectLocation, false},
                {"audit.keep_location", AuditResolutionKind::keepOwnership, false}};
    default:
        return {{"audit.ignore", AuditResolutionKind::ignored, false}};
    }
}

AuditResolution InventoryIssuesModel::resolution(const AuditIssue& issue, AuditResolutionKind kind, Timestamp now)
{
    AuditResolution resolution;
    resolution.id = AuditResolutionID(UUID::random().lowercasedString());
    resolution.sessionID = issue.observation.sessionID;
    resolution.observationID = issue.observation.id;
    resolution.expectedItemID = issue.observation.expectedItemID;
    resolution.collectionItemID = issue.observation.collectionItemID;
    resolution.kind = kind;
    resolution.createdAt = now;
    // Filled in for every kind, including those that move nothing.
    resolution.targetLocationID = issue.observation.observedLocationID;
    return resolution;
}

// The first name present wins, even an empty one: with no expected name, an owned copy named A and
// an observed card named B, the result is A. With none of the three it is an empty string.
std::string InventoryIssuesModel::cardName(const AuditIssue& issue)
{
    return issue.expectedName.value_or(issue.itemCardName.value_or(issue.observedName.value_or("")));
}

std::string InventoryIssuesModel::placeLine(const AuditIssue& issue)
{
    if (issue.observation.result == AuditObservationResult::wrongLocation && issue.observedLocationName) {
        return L10n::resolved("audit.found_in", "Found in %@", {*issue.observedLocationName});
    }
    return issue.locationName.value_or("");
}

std::pair<std::string, std::string> InventoryIssuesModel::removalQuestion(const AuditIssue& issue)
{
    const std::string name = cardName(issue);
    // A copy without a quantity counts as one; a quantity of 3 reads as ×3 in the message.
    const std::int64_t copies = issue.itemQuantity.value_or(1);
    std::string title = L10n::resolved("audit.remove_question", "Remove %@ from the collection?", {name});
    std::string message =
        issue.locationName
            ? L10n::resolved(
                  "audit.remove_question_detail_in",
                  "The copy of %@ (\u00D7%lld) recorded in %@ is deleted from the collection. This cannot be undone.",
                  {FormatArgument{name}, FormatArgument{copies}, FormatArgument{*issue.locationName}})
            : L10n::resolved("audit.remove_question_detail",
                             "The copy of %@ (\u00D7%lld) is deleted from the collection. This cannot be undone.",
                             {FormatArgument{name}, FormatArgument{copies}});
    return {std::move(title), std::move(message)};
}

void InventoryIssuesModel::setSelectedIssueID(std::optional<AuditObservationID> id)
{
    assignProperty(this, m_selectedIssueID, std::move(id), &InventoryIssuesModel::selectedIssueIDChanged);
}

// Goes through the list once per kind, so issues of one kind keep their stored order. Stored as
// unexpected A, missing B, missing C, they come out as B, C, A.
std::vector<AuditIssue> InventoryIssuesModel::orderedIssues() const
{
    std::vector<AuditIssue> ordered;
    for (const AuditObservationResult result : listedResults()) {
        for (const auto& issue : m_issues) {
            if (issue.observation.result == result) {
                ordered.push_back(issue);
            }
        }
    }
    return ordered;
}

// Cuts the page from the ordered list first and groups afterwards, so a kind can span two pages:
// with 25 a page, 20 missing and 10 wrongLocation issues give 20 and 5 on the first page and 5 on
// the second.
std::vector<AuditIssueGroup> InventoryIssuesModel::grouped() const
{
    const auto shown = m_page.slice(orderedIssues());
    std::vector<AuditIssueGroup> groups;
    for (const AuditObservationResult result : listedResults()) {
        AuditIssueGroup group{result, {}};
        for (const auto& issue : shown) {
            if (issue.observation.result == result) {
                group.issues.push_back(issue);
            }
        }
        if (!group.issues.empty()) {
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

// Leaves m_page as it is, so the caller has to refresh the window's total afterwards.
void InventoryIssuesModel::setIssues(std::vector<AuditIssue> issues)
{
    assignProperty(this, m_issues, std::move(issues), &InventoryIssuesModel::issuesChanged);
}

void InventoryIssuesModel::setPage(PageWindow page)
{
    assignProperty(this, m_page, page, &InventoryIssuesModel::pageChanged);
}

void InventoryIssuesModel::setResolving(const AuditObservationID& id, bool running)
{
    // insert and erase both tell whether the set changed, so marking an id twice or clearing an
    // absent one emits nothing.
    const bool changed = running ? m_resolving.insert(id.rawValue()).second : m_resolving.erase(id.rawValue()) > 0;
    if (changed) {
        emit resolvingChanged();
    }
}

QCoro::Task<void> InventoryIssuesModel::reload()
{
    const QPointer<InventoryIssuesModel> self(this);
    std::vector<AuditIssue> issues;
    std::int64_t size = PageWindow::defaultPageSize;
    if (m_services) {
        try {
            auto reading =
                storageCall(*m_services, [](const StorageServices& s) { return s.audits->unresolvedIssues(); });
            issues = co_await reading;
        } catch (...) {
            // A failed read gives an empty list; the page size is still read after it.
            issues.clear();
        }
        if (!self) {
            co_return;
        }
        try {
            auto reading = storageCall(*self->m_services,
                                       [](const StorageServices& s) { return s.settings->load().itemsPerPage; });
            size = co_await reading;
        } catch (...) {
            size = PageWindow::defaultPageSize;
        }
    }
    if (!self) {
        co_return;
    }
    // The issues go in first because the total below is counted from m_issues.
    self->setIssues(std::move(issues));
    PageWindow page = self->m_page;
    page.setPageSize(size);
    page.updateTotalCount(static_cast<std::int64_t>(self->m_issues.size()));
    self->setPage(page);
}

QCoro::Task<void> InventoryIssuesModel::persistPageSize(std::int64_t size)
{
    const QPointer<InventoryIssuesModel> self(this);
    if (m_services) {
        auto storing = storageCall(*m_services, [size](const StorageServices& services) {
            PaginationPreference::persist(size, *services.settings);
        });
        co_await storing;
    }
    if (self) {
        PageWindow page = self->m_page;
        page.updateTotalCount(static_cast<std::int64_t>(self->m_issues.size()));
        self->setPage(page);
    }
}

// Takes the issue by value, so the coroutine keeps its own copy while the reload replaces m_issues
// and the rows.
QCoro::Task<void> InventoryIssuesModel::resolve(AuditIssue issue, AuditResolutionKind kind)
{
    const AuditObservationID id = issue.id();
    if (isResolving(id)) {
        co_return;
    }
    const QPointer<InventoryIssuesModel> self(this);
    // Set before the first wait, so a second call for the same id already finds it in the test
    // above.
    setResolving(id, true);
    if (m_services) {
        try {
            auto recording =
                storageCall(*m_services, [recorded = resolution(issue, kind, std::chrono::system_clock::now())](
                                             const StorageServices& s) { s.audits->resolve(recorded); });
            co_await recording;
        } catch (...) {
        }
    }
    // Also runs after a failed recording, so the list is read again whatever the outcome.
    if (self) {
        auto reloading = self->reload();
        co_await reloading;
    }
    if (self) {
        // Cleared after the reload, so rows built by it start out disabled and cannot be pressed
        // until the new list is in place.
        self->setResolving(id, false);
    }
}

} // namespace tessavane
