#pragma once

#include "models/catalog/catalog_browser_sort.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

// One sortable column title: the title and, on the active column, a chevron up (ascending) or down.
class CatalogSortHeaderCell : public QAbstractButton {
    Q_OBJECT

public:
    CatalogSortHeaderCell(const std::string& titleKey, Qt::Alignment alignment, QWidget* parent = nullptr);

    void setState(bool active, bool ascending);
    bool isActive() const { return m_active; }
    // What accessibility reads as the value: the direction on the active column, empty elsewhere.
    const QString& accessibilityValue() const { return m_value; }
    // "chevron.up", "chevron.down", or none on an inactive column.
    std::optional<std::string> chevron() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QFont titleFont();

    Qt::Alignment m_alignment;
    bool m_active = false;
    bool m_ascending = false;
    QString m_value;
};

// The column titles over a sortable list: clicking a column asks for its sort; the active column shows the
// direction.
class CatalogSortHeader : public QWidget {
    Q_OBJECT

public:
    struct Column {
        std::string titleKey;
        // None for a blank column without a button.
        std::optional<int> sort;
        // None for the column that takes the remaining width.
        std::optional<int> width;
        Qt::Alignment alignment = Qt::AlignLeading;
        std::optional<int> minimumWidth;
        std::optional<int> maximumWidth;
    };

    CatalogSortHeader(const std::vector<Column>& columns, std::function<void(int sort)> onSelect,
                      QWidget* parent = nullptr);

    // Marks the column of `sort` active with the direction.
    void setSortState(int sort, bool ascending);
    // The cell of a sort; none for a sort without a column.
    CatalogSortHeaderCell* cell(int sort) const;

private:
    std::vector<std::pair<int, CatalogSortHeaderCell*>> m_cells;
};

// The series list's header: title, year, sets, cards.
class CatalogSeriesTableHeader : public CatalogSortHeader {
    Q_OBJECT

public:
    CatalogSeriesTableHeader(std::function<void(CatalogSeriesSort)> onSelect, QWidget* parent = nullptr);

    void setSort(CatalogSeriesSort sort, bool ascending) { setSortState(static_cast<int>(sort), ascending); }
    CatalogSortHeaderCell* cell(CatalogSeriesSort sort) const
    {
        return CatalogSortHeader::cell(static_cast<int>(sort));
    }
};

// The set list's header: title, series, year, cards and a blank column over the rows' edit buttons.
class CatalogSetTableHeader : public CatalogSortHeader {
    Q_OBJECT

public:
    static constexpr int editColumnWidth = 36;

    CatalogSetTableHeader(std::function<void(CatalogSetSort)> onSelect, QWidget* parent = nullptr);

    void setSort(CatalogSetSort sort, bool ascending) { setSortState(static_cast<int>(sort), ascending); }
    CatalogSortHeaderCell* cell(CatalogSetSort sort) const { return CatalogSortHeader::cell(static_cast<int>(sort)); }
};

} // namespace tessavane
