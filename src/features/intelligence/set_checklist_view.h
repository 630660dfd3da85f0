#pragma once

#include "features/card_details/catalog_navigation.h"
#include "features/intelligence/set_checklist_view_model.h"
#include "models/collection/checklist_row.h"
#include "models/collection/completion_mode.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;

namespace tessavane {

class PaginationBarModel;
class TzPaginationBar;

// A set's checklist in one completion mode: the rows of the current page, each marked owned or missing, and the
// pagination bar. A double click, or Return on the selected row, opens an owned row's copies or a missing row's card
// page through the context's client. The model is made when the page is first shown with services and reloaded at
// every showing. A failed read shows "error.generic".
class SetChecklistView : public QWidget {
    Q_OBJECT

public:
    // Without services the list stays empty.
    SetChecklistView(SetID setID, CompletionMode mode, std::optional<SetIntelligenceServices> services,
                     CatalogNavigationContext navigation, QWidget* parent = nullptr);
    ~SetChecklistView() override;

    // None until the page is first shown with services.
    SetChecklistViewModel* model() const { return m_model; }
    CompletionMode mode() const { return m_mode; }
    QListWidget* list() const { return m_list; }
    QLabel* errorLine() const { return m_error; }
    // Hidden without rows.
    TzPaginationBar* paginationBar() const { return m_bar; }
    // The row shown at a list position.
    const ChecklistRow& row(int position) const { return m_pageRows.at(static_cast<std::size_t>(position)); }
    // The mark and first line of a row as shown.
    static QString markText(const ChecklistRow& row);
    static QString lineText(const ChecklistRow& row);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> appear();
    QCoro::Task<void> persistPageSize(std::int64_t size);
    void refreshRows();
    void refreshError();
    void followSelection();
    void followOpened();

    SetID m_setID;
    CompletionMode m_mode;
    std::optional<SetIntelligenceServices> m_services;
    CatalogNavigationContext m_navigation;
    QPointer<SetChecklistViewModel> m_model;
    QLabel* m_error = nullptr;
    QListWidget* m_list = nullptr;
    std::vector<ChecklistRow> m_pageRows;
    PaginationBarModel* m_pagination = nullptr;
    TzPaginationBar* m_bar = nullptr;
};

} // namespace tessavane
