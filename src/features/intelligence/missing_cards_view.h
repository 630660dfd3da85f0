#pragma once

#include "features/card_details/catalog_navigation.h"
#include "features/intelligence/missing_cards_view_model.h"
#include "models/collection/missing_card_filter.h"
#include "models/collection/missing_card_record.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace tessavane {

class CatalogImageView;
class PaginationBarModel;
class TzPaginationBar;

// One listed card: its picture, name, number and rarity, price, wishlist star and chevron; a click opens it.
// Identifier: "analytics.missing.card." and the card identifier.
class MissingCardRow : public QWidget {
    Q_OBJECT

public:
    MissingCardRow(const MissingCardRecord& record, QWidget* parent = nullptr);

    const CardID& cardID() const { return m_cardID; }
    QLabel* detailLine() const { return m_detail; }
    // Null without both a price and its currency.
    QLabel* priceLine() const { return m_price; }

    // Collector number and rarity name around " · ", each left out when absent.
    static QString detailText(const CatalogCardSummary& summary);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CardID m_cardID;
    QLabel* m_detail;
    QLabel* m_price = nullptr;
    QLabel* m_star = nullptr;
};

// The cards of one set against the collection: a header with the count, the rows of the current page, each opening
// its card's page, and the pagination bar; a menu chooses the scope, the order and core or secret cards only. The
// model is made when the page is first shown with services and reloaded from the first page at every showing;
// collection changes reload it in place. A failed read shows "error.generic". Identifier: "analytics.missing.root".
class MissingCardsView : public QWidget {
    Q_OBJECT

public:
    // Without services the list stays empty and the menu changes nothing. Cards open as catalog card destinations
    // through the context's client.
    // With a completion mode, the list starts with the cards that completion counts (core or master-set cards).
    MissingCardsView(SetID setID, std::optional<SetIntelligenceServices> services, CatalogNavigationContext navigation,
                     QWidget* parent = nullptr, std::optional<CompletionMode> completionMode = std::nullopt);
    ~MissingCardsView() override;

    // None until the page is first shown with services.
    MissingCardsViewModel* model() const { return m_model; }
    QLabel* header() const { return m_header; }
    QLabel* errorLine() const { return m_error; }
    QToolButton* filterButton() const { return m_filterButton; }
    // Hidden without rows.
    TzPaginationBar* paginationBar() const { return m_bar; }
    const std::vector<MissingCardRow*>& rows() const { return m_rows; }
    // The direction toggle: offered only for the number, name and rarity orders.
    QAction* ascendingAction() const { return m_ascending; }

    // The menu's choices, as its entries make them.
    void chooseScope(MissingCardScope scope);
    void chooseSort(MissingCardSort sort);
    void chooseAscending(bool ascending);
    void chooseCoreOnly(bool on);
    void chooseSecretOnly(bool on);
    void openCard(const CardID& card);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> appear();
    QCoro::Task<void> reload(bool resetPage);
    QCoro::Task<void> applyFilter(MissingCardFilter filter);
    QCoro::Task<void> persistPageSize(std::int64_t size);
    void buildMenu();
    void refreshMenu();
    void refreshRows();
    void refreshHeader();
    void followNavigation();

    SetID m_setID;
    std::optional<CompletionMode> m_completionMode;
    std::optional<SetIntelligenceServices> m_services;
    CatalogNavigationContext m_navigation;
    QPointer<MissingCardsViewModel> m_model;
    QLabel* m_header = nullptr;
    QLabel* m_error = nullptr;
    QToolButton* m_filterButton = nullptr;
    QMenu* m_menu = nullptr;
    std::vector<std::pair<QAction*, MissingCardScope>> m_scopes;
    std::vector<std::pair<QAction*, MissingCardSort>> m_sorts;
    QAction* m_ascending = nullptr;
    QAction* m_coreOnly = nullptr;
    QAction* m_secretOnly = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    std::vector<MissingCardRow*> m_rows;
    PaginationBarModel* m_pagination = nullptr;
    TzPaginationBar* m_bar = nullptr;
    std::uint64_t m_collectionObserver = 0;
    // The card whose page this screen opened.
    std::optional<CardID> m_shownCard;
};

} // namespace tessavane
