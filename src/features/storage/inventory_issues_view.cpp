/*
 * Draws the issues held by the model as titled sections of rows and sends button presses back to
 * it. Model signals drive the display: a change of issues or page throws the rows away and builds
 * new ones, while a change of selection just repaints them. A press goes from the button through
 * choose() to the model's resolve(), with a question in between when ownership is removed. The
 * pagination bar and the model pass the page window to each other.
 */
#include "features/storage/inventory_issues_view.h"

#include "ui/components/desktop_brand_label.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_empty_state.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/components/user_confirming.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// A resolution button that ignores the second press of a double click.
class AuditIssueButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // QWidget's own handler would treat the second press as an ordinary one, and its release would
    // emit clicked again. Accepting the event here leaves the button up and keeps the event from
    // the row behind it.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
};

// One issue: the card's name, where it concerns and the actions; clicking selects it.
class InventoryIssueRow : public QWidget {
public:
    InventoryIssueRow(const AuditIssue& issue, InventoryIssuesModel& model, AuditIssueActions::Chosen chosen,
                      QWidget* parent)
        : QWidget(parent)
        , m_id(issue.id())
        , m_model(model)
    {
        setObjectName(QStringLiteral("audit.issue.row"));
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(12, 8, 12, 8);
        stack->setSpacing(4);
        QLabel* title = desktopBrandLabel(QString::fromStdString(InventoryIssuesModel::cardName(issue)),
                                          TessavaneTypography::body(), &TessavaneColor::textPrimary, this);
        title->setObjectName(QStringLiteral("audit.issue.name"));
        stack->addWidget(title);
        QLabel* location = desktopBrandLabel(QString::fromStdString(InventoryIssuesModel::placeLine(issue)),
                                             TessavaneTypography::caption(), &TessavaneColor::textSecondary, this);
        location->setObjectName(QStringLiteral("audit.issue.location"));
        stack->addWidget(location);
        stack->addWidget(new AuditIssueActions(issue, model, std::move(chosen), this));
    }

    // Asked of the model on every paint, so a row keeps no selected flag that could go stale.
    bool isSelected() const { return m_model.selectedIssueID() == m_id; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_model.setSelectedIssueID(m_id);
        }
        QWidget::mouseReleaseEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        if (isSelected()) {
            QPainter painter(this);
            painter.fillRect(rect(), TessavaneColor::selectedSurface());
        }
        QWidget::paintEvent(event);
    }

private:
    AuditObservationID m_id;
    InventoryIssuesModel& m_model;
};

} // namespace

// Keeps a copy of the issue, because the one passed in belongs to a temporary list of groups that
// ends with the view's rebuild.
AuditIssueActions::AuditIssueActions(const AuditIssue& issue, InventoryIssuesModel& model, Chosen chosen,
                                     QWidget* parent)
    : QWidget(parent)
    , m_issue(issue)
    , m_model(model)
{
    setObjectName(QStringLiteral("audit.issue.actions"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (const AuditIssueAction& action : InventoryIssuesModel::actions(issue.observation.result)) {
        QPushButton* button = new AuditIssueButton(localizedText(action.titleKey), this);
        button->setObjectName(QString::fromStdString(action.titleKey));
        button->setFlat(true);
        button->setAutoDefault(false);
        button->setFont(TessavaneTypography::caption());
        if (action.destructive) {
            followBrandButtonTextColor(button, &TessavaneColor::error);
        }
        // action refers into a vector that lives as long as the loop, so the handler captures a
        // copy of it and of the callback.
        connect(button, &QPushButton::clicked, this, [this, chosen, action] {
            // A click queued behind the one that started a resolution finds the list busy.
            if (!m_model.isBusy() && chosen) {
                chosen(m_issue, action);
            }
        });
        row->addWidget(button);
        m_buttons.push_back(button);
    }
    row->addStretch(1);
    connect(&model, &InventoryIssuesModel::resolvingChanged, this, &AuditIssueActions::followResolving);
    // Rows can be rebuilt by the reload inside a resolution, when the model is still busy. This
    // first call starts their buttons disabled; the signal enables them at the end.
    followResolving();
}

void AuditIssueActions::followResolving()
{
    // Uses the state of the whole list rather than of m_issue, so one running resolution locks the
    // buttons of every row.
    const bool running = m_model.isBusy();
    for (QPushButton* button : m_buttons) {
        button->setEnabled(!running);
    }
}

// m_services is declared before m_model, so it is already filled when its storage is passed on.
// The model and the pagination model are children of the view and are deleted with it.
InventoryIssuesView::InventoryIssuesView(StoragePageServices services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_model(new InventoryIssuesModel(m_services.storage, this))
    , m_pagination(new PaginationBarModel({}, this))
{
    setObjectName(QStringLiteral("audit.page"));
    // choose() uses confirmations without testing it, so a missing one is replaced by message
    // boxes here.
    if (!m_services.confirmations) {
        m_services.confirmations = std::make_shared<MessageBoxUserConfirming>();
    }
    setWindowTitle(localizedText("audit.inventory_issues"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* heading = desktopBrandLabel(localizedText("audit.inventory_issues"), TessavaneTypography::title2(),
                                      &TessavaneColor::textPrimary, this);
    heading->setObjectName(QStringLiteral("audit.title"));
    heading->setContentsMargins(20, 12, 20, 8);
    page->addWidget(heading);

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("audit.list"));
    m_sections = new QVBoxLayout(m_list);
    m_sections->setContentsMargins(20, 0, 20, 12);
    m_sections->setSpacing(4);
    m_scroll = new DesktopPageScroll(
        m_list, [] { return TessavaneColor::background(); }, false, this);
    page->addWidget(m_scroll, 1);
    m_empty =
        new TzEmptyState("audit.inventory_issues", localizedText("desktop.audit_empty"), "checkmark.circle", this);
    // Has the same stretch as the scroll area; rebuild() shows one of the two at a time.
    page->addWidget(m_empty, 1);
    m_paginationBar = new TzPaginationBar(*m_pagination, this);
    m_paginationBar->setObjectName(QStringLiteral("audit.pagination"));
    page->addWidget(m_paginationBar, 0, Qt::AlignHCenter);

    connect(m_pagination, &PaginationBarModel::windowWritten, this,
            [this](const PageWindow& window) { m_model->setPage(window); });
    // The page size callback is stored rather than connected, so Qt does not drop it when the
    // model goes; the weak pointer covers that case.
    const QPointer<InventoryIssuesModel> model(m_model);
    m_pagination->setOnPageSizeChange([model](std::int64_t size) {
        if (model) {
            detached(model->persistPageSize(size), "store the page size of the inventory issues");
        }
    });
    connect(m_model, &InventoryIssuesModel::issuesChanged, this, &InventoryIssuesView::rebuild);
    connect(m_model, &InventoryIssuesModel::pageChanged, this, &InventoryIssuesView::rebuild);
    connect(m_model, &InventoryIssuesModel::selectedIssueIDChanged, this, &InventoryIssuesView::followSelection);
    rebuild();
}

void InventoryIssuesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // An event handler cannot wait for the coroutine, so the task runs on by itself and the old
    // rows stay up until it has results.
    detached(m_model->reload(), "reload the inventory issues");
}

std::vector<QString> InventoryIssuesView::sectionTitles() const
{
    std::vector<QString> titles;
    for (const QLabel* title : m_titles) {
        titles.push_back(title->text());
    }
    return titles;
}

std::vector<QWidget*> InventoryIssuesView::issueRows() const
{
    return m_rows;
}

// Builds everything anew from the model. A reload that changes both issues and page can come
// through here twice, first with the new issues under the old window.
void InventoryIssuesView::rebuild()
{
    // Deleting a layout item leaves its widget alive, so the two are removed separately. The
    // stretch at the end has no widget.
    while (QLayoutItem* item = m_sections->takeAt(0)) {
        if (QWidget* shown = item->widget()) {
            // deleteLater() waits for the event loop, so a row still handling an event is not
            // destroyed under it. Until then the row remains a child of the list, and without
            // hide() it could be drawn among the new rows.
            shown->hide();
            shown->deleteLater();
        }
        delete item;
    }
    m_titles.clear();
    m_rows.clear();
    const bool empty = m_model->issues().empty();
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
    m_paginationBar->setVisible(!empty);
    m_pagination->setWindow(m_model->page());
    for (const AuditIssueGroup& group : m_model->grouped()) {
        QFont font = TessavaneTypography::headline();
        QLabel* title = desktopBrandLabel(localizedText(InventoryIssuesModel::sectionTitleKey(group.result)), font,
                                          &TessavaneColor::textPrimary, m_list);
        title->setObjectName(QStringLiteral("audit.section.title"));
        title->setContentsMargins(0, 12, 0, 4);
        m_sections->addWidget(title);
        m_titles.push_back(title);
        for (const AuditIssue& issue : group.issues) {
            auto* row = new InventoryIssueRow(
                issue, *m_model,
                [this](const AuditIssue& chosen, const AuditIssueAction& action) { choose(chosen, action); }, m_list);
            m_sections->addWidget(row);
            m_rows.push_back(row);
        }
    }
    m_sections->addStretch(1);
}

void InventoryIssuesView::choose(const AuditIssue& issue, const AuditIssueAction& action)
{
    const QPointer<InventoryIssuesModel> model(m_model);
    // The kind decides whether to ask, not the destructive flag, which just colours the button.
    if (action.kind != AuditResolutionKind::ownershipRemoved) {
        detached(m_model->resolve(issue, action.kind), "resolve an inventory issue");
        return;
    }
    const auto [title, message] = InventoryIssuesModel::removalQuestion(issue);
    UserConfirmation question;
    question.title = QString::fromStdString(title);
    question.message = QString::fromStdString(message);
    question.confirmTitle = localizedText("audit.remove_ownership");
    question.cancelTitle = localizedText("settings.cancel");
    question.destructive = true;
    // The answer may come after the rows were rebuilt or the page was closed, so the callback
    // holds a copy of the issue and a weak pointer to the model. Declining changes nothing.
    m_services.confirmations->ask(this, question, [model, issue](bool confirmed) {
        if (confirmed && model) {
            detached(model->resolve(issue, AuditResolutionKind::ownershipRemoved), "remove a missing copy");
        }
    });
}

// Updates every row because the signal does not say which one was selected before; the row losing
// the selection and the one gaining it both find out in paintEvent().
void InventoryIssuesView::followSelection()
{
    for (QWidget* row : m_rows) {
        row->update();
    }
}

} // namespace tessavane
