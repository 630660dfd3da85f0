#pragma once

#include "features/storage/inventory_issues_model.h"
#include "features/storage/storage_page_services.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessavane {

class PaginationBarModel;
class TzEmptyState;
class TzPaginationBar;

// The resolution buttons of one issue. Every button of the list is disabled while any resolution runs and the list
// reloads, and the second press of a double click is ignored: the list is rebuilt after a resolution, so that press
// would otherwise land on another issue's button moved under the pointer.
class AuditIssueActions : public QWidget {
    Q_OBJECT

public:
    using Chosen = std::function<void(const AuditIssue& issue, const AuditIssueAction& action)>;

    AuditIssueActions(const AuditIssue& issue, InventoryIssuesModel& model, Chosen chosen, QWidget* parent = nullptr);

    // In table order; each named by its title key.
    const std::vector<QPushButton*>& buttons() const { return m_buttons; }

private:
    void followResolving();

    AuditIssue m_issue;
    InventoryIssuesModel& m_model;
    std::vector<QPushButton*> m_buttons;
};

// The unresolved findings of every audit that was not discarded, a section per kind, paged with the bar under the
// list; the empty state when there are none. Loads each time it is shown. Main thread only.
class InventoryIssuesView : public QWidget {
    Q_OBJECT

public:
    explicit InventoryIssuesView(StoragePageServices services, QWidget* parent = nullptr);

    InventoryIssuesModel& model() const { return *m_model; }
    // The section titles of the page shown, in order.
    std::vector<QString> sectionTitles() const;
    // The issue rows of the page shown, in order.
    std::vector<QWidget*> issueRows() const;
    TzEmptyState* emptyState() const { return m_empty; }
    TzPaginationBar* paginationBar() const { return m_paginationBar; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void followSelection();
    // Resolves at once, or after the user confirms a removal that names the copy it deletes.
    void choose(const AuditIssue& issue, const AuditIssueAction& action);

    StoragePageServices m_services;
    InventoryIssuesModel* m_model;
    PaginationBarModel* m_pagination;
    QWidget* m_list;
    QWidget* m_scroll;
    QVBoxLayout* m_sections;
    TzEmptyState* m_empty;
    TzPaginationBar* m_paginationBar;
    std::vector<QLabel*> m_titles;
    std::vector<QWidget*> m_rows;
};

} // namespace tessavane
