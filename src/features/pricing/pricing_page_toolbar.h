#pragma once

#include <QWidget>

class QAbstractButton;
class QComboBox;
class QHBoxLayout;
class QMenu;
class QToolButton;

namespace tessavane {

class PricingPageViewModel;
class TzSearchField;

// The pricing page's first row: the search field, the status, set, series and foil filters, the sort menu, the
// clear-filters button while something is filtered, and the missing-price refresh and price-build toggle. One line
// when it fits, else the filters on a second line. Everything goes to the page's model.
class PricingPageToolbar : public QWidget {
    Q_OBJECT

public:
    explicit PricingPageToolbar(PricingPageViewModel& model, QWidget* parent = nullptr);

    TzSearchField* searchField() const { return m_search; }
    QComboBox* foilPicker() const { return m_foil; }
    QAbstractButton* clearFiltersButton() const { return m_clear; }
    QAbstractButton* buildToggle() const { return m_buildToggle; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshNameMenu(QComboBox* menu, const std::vector<std::string>& names,
                         const std::optional<std::string>& chosen);
    void arrange(int width);

    PricingPageViewModel& m_model;
    TzSearchField* m_search = nullptr;
    QWidget* m_filters = nullptr;
    QWidget* m_actions = nullptr;
    QComboBox* m_status = nullptr;
    QComboBox* m_set = nullptr;
    QComboBox* m_series = nullptr;
    QComboBox* m_foil = nullptr;
    QToolButton* m_sort = nullptr;
    QAbstractButton* m_clear = nullptr;
    QAbstractButton* m_refreshMissing = nullptr;
    QAbstractButton* m_buildToggle = nullptr;
    QHBoxLayout* m_firstLine = nullptr;
    QHBoxLayout* m_secondLine = nullptr;
    bool m_twoLines = false;
    bool m_refreshing = false;
};

} // namespace tessavane
