/*
 * Lays out the checklist page and keeps its widgets in step with a model that is made on the first
 * showing with services. Model signals rebuild the list, set the error line and hand the page
 * window to the bar. Input goes the other way: selection, double clicks, Return and the bar's
 * writes call the model, and the card it then reports as opened goes to the navigation client.
 * Widgets exist before the model does, so handlers that can run early check for it first.
 */
#include "features/intelligence/set_checklist_view.h"

#include "features/intelligence/set_checklist_view_model.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/components/pagination_bar_model.h"
#include "ui/components/tz_pagination_bar.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tessavane {
namespace {

constexpr int checklistPadding = 24;

// Builds the widget drawn over one list item. The item itself holds no display text, so all that
// is seen of a row comes from these labels.
QWidget* checklistRowWidget(const ChecklistRow& row, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(10);
    auto* mark = desktopBrandLabel(SetChecklistView::markText(row), TessavaneTypography::headline(),
                                   row.isOwned ? &Theme::gold : &Theme::secondary, widget);
    mark->setObjectName(QStringLiteral("checklist.mark"));
    mark->setAccessibleName(localizedText(row.isOwned ? "search.owned_badge" : "collection.missing"));
    mark->setFixedWidth(20);
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(desktopBrandLabel(SetChecklistView::lineText(row), TessavaneTypography::body(),
                                       &TessavaneColor::textPrimary, widget));
    // The second line exists only for rows with a variant, so row heights differ and refreshRows
    // has to measure each widget.
    if (row.variantName) {
        lines->addWidget(desktopBrandLabel(QString::fromStdString(*row.variantName), TessavaneTypography::caption(),
                                           &Theme::secondary, widget));
    }
    layout->addLayout(lines, 1);
    // The list item takes the clicks, so the whole row selects and opens.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    return widget;
}

} // namespace

SetChecklistView::SetChecklistView(SetID setID, CompletionMode mode, std::optional<SetIntelligenceServices> services,
                                   CatalogNavigationContext navigation, QWidget* parent)
    : QWidget(parent)
    , m_setID(std::move(setID))
    , m_mode(mode)
    , m_services(std::move(services))
    , m_navigation(std::move(navigation))
{
    setObjectName(QStringLiteral("intelligence.checklist.root"));
    setWindowTitle(localizedText("intelligence.checklist"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(checklistPadding, checklistPadding, checklistPadding, 0);
    layout->setSpacing(8);
    layout->addWidget(
        desktopBrandLabel(windowTitle(), TessavaneTypography::title2(), &TessavaneColor::textPrimary, this));
    m_error = desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::error, this);
    m_error->setObjectName(QStringLiteral("intelligence.checklist.error"));
    m_error->hide();
    layout->addWidget(m_error);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("intelligence.checklist.list"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &SetChecklistView::followSelection);
    // Qt delivers an item view's mouse events to its viewport and its key presses to the list, so
    // eventFilter has to be installed on both.
    m_list->viewport()->installEventFilter(this);

    m_pagination = new PaginationBarModel(PageWindow{}, this);
    m_bar = new TzPaginationBar(*m_pagination, this);
    m_bar->setObjectName(QStringLiteral("intelligence.checklist.pagination"));
    m_bar->hide();
    layout->addWidget(m_bar, 0, Qt::AlignHCenter);
    // The bar may write a window before the first showing has made a model; such a write is
    // dropped here.
    connect(m_pagination, &PaginationBarModel::windowWritten, this, [this](const PageWindow& window) {
        if (m_model) {
            m_model->setPage(window);
        }
    });
    m_pagination->setOnPageSizeChange(
        [this](std::int64_t size) { detached(persistPageSize(size), "store the page size of the set checklist"); });
}

SetChecklistView::~SetChecklistView() = default;

QString SetChecklistView::markText(const ChecklistRow& row)
{
    return row.isOwned ? QStringLiteral("\u2713") : QStringLiteral("\u25A1");
}

QString SetChecklistView::lineText(const ChecklistRow& row)
{
    return QString::fromStdString(row.collectorNumber.value_or(std::string()) + " " + row.name);
}

void SetChecklistView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // An event handler cannot await, so the coroutine is started detached and the event returns at
    // once.
    detached(appear(), "load the set checklist as it appears");
}

QCoro::Task<void> SetChecklistView::appear()
{
    if (!m_services) {
        co_return;
    }
    // The model is made and connected once and kept between showings, so page and selection
    // survive, and no signal gets a second connection that would run its handler twice.
    if (!m_model) {
        m_model = new SetChecklistViewModel(m_services, m_setID, m_mode, this);
        connect(m_model, &SetChecklistViewModel::rowsChanged, this, &SetChecklistView::refreshRows);
        connect(m_model, &SetChecklistViewModel::errorTextChanged, this, &SetChecklistView::refreshError);
        connect(m_model, &SetChecklistViewModel::openedChanged, this, &SetChecklistView::followOpened);
        // The bar takes the new window and the list is rebuilt, because the slice of rows on
        // screen depends on the window.
        connect(m_model, &SetChecklistViewModel::pageChanged, this, [this] {
            m_pagination->setWindow(m_model->page());
            refreshRows();
        });
    }
    // Showing again means the page a row opened was left.
    m_model->clearOpened();
    // No member is touched after the await, so the view may be destroyed while the load is still
    // running.
    const QPointer<SetChecklistViewModel> model = m_model;
    co_await model->load();
}

QCoro::Task<void> SetChecklistView::persistPageSize(std::int64_t size)
{
    const QPointer<SetChecklistViewModel> model = m_model;
    if (model) {
        co_await model->persistPageSize(size);
    }
}

bool SetChecklistView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        // A double click below the last item finds none and gives position -1, which the range
        // check turns away. Other positions index m_pageRows directly, because refreshRows adds
        // one item per page row in the same order.
        const int position = m_list->row(m_list->itemAt(click->position().toPoint()));
        if (click->button() == Qt::LeftButton && m_model && position >= 0 &&
            position < static_cast<int>(m_pageRows.size())) {
            m_model->open(row(position));
            return true;
        }
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_model && m_model->openSelected()) {
                return true;
            }
            // Ignoring the event while returning true keeps the list from handling the key itself,
            // yet lets Qt offer it to the parent widget.
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the list from the model's current page. It runs on both rowsChanged and pageChanged, so
// one load can run it twice: once for new rows, once for a changed window.
void SetChecklistView::refreshRows()
{
    // Clearing the list drops its selection. Unblocked, that would reach followSelection and erase
    // the model's selected ID before the loop below could restore it.
    const QSignalBlocker blocking(m_list);
    m_list->clear();
    m_pageRows = m_model ? m_model->pageRows() : std::vector<ChecklistRow>();
    for (const ChecklistRow& row : m_pageRows) {
        auto* item = new QListWidgetItem(m_list);
        // followSelection reads this ID back, so selection is tied to the row and not to its
        // position on the page.
        item->setData(Qt::UserRole, QString::fromStdString(row.id));
        item->setData(Qt::AccessibleTextRole, lineText(row));
        QWidget* widget = checklistRowWidget(row, m_list);
        // Without this hint the item would be sized for its own empty text and not for the
        // widget's lines.
        item->setSizeHint(widget->sizeHint());
        m_list->setItemWidget(item, widget);
        // When the selected row is on another page nothing is highlighted, but the model keeps the
        // ID, so Return still opens that row.
        if (m_model->selectedID() == row.id) {
            item->setSelected(true);
            m_list->setCurrentItem(item);
        }
    }
    // Visibility follows all loaded rows, not the current page's slice.
    m_bar->setVisible(m_model && !m_model->rows().empty());
}

void SetChecklistView::refreshError()
{
    // The two branches differ in type, so the result is a temporary optional, which the const
    // reference keeps alive to the end of the function.
    const auto& error = m_model ? m_model->errorText() : std::nullopt;
    m_error->setText(error ? QString::fromStdString(*error) : QString());
    m_error->setVisible(error.has_value());
}

void SetChecklistView::followSelection()
{
    if (!m_model) {
        return;
    }
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        m_model->setSelectedID(std::nullopt);
        return;
    }
    // Single selection mode means the first entry is the only one.
    m_model->setSelectedID(selected.front()->data(Qt::UserRole).toString().toStdString());
}

// Runs on each change of the opened pair, including the clearing in appear; then both are empty
// and nothing is navigated to.
void SetChecklistView::followOpened()
{
    if (!m_model || !m_navigation.client.openChecklist) {
        return;
    }
    if (const auto& owned = m_model->showOwned()) {
        m_navigation.client.openChecklist(ChecklistRoute::ownedCopies(*owned));
    } else if (const auto& card = m_model->showCard()) {
        m_navigation.client.openChecklist(ChecklistRoute::catalog(*card));
    }
}

} // namespace tessavane
