#pragma once

#include "models/collection/collection_sort.h"
#include "ui/settings/desktop_preferences.h"

#include <QString>
#include <QToolButton>
#include <QWidget>

#include <string_view>
#include <vector>

class QAction;
class QButtonGroup;

namespace tessavane {

class DesktopCollectionViewModel;

// Starts a reload of the collection from its first page and returns at once.
void reloadCollectionFromFirstPage(DesktopCollectionViewModel& model);

// The sort menu of the control row: one choice per sort, the current one with a checkmark, then the direction
// toggle. Each choice writes the query's sort or direction and reloads from the first page. Compact shows the
// symbol alone.
class DesktopCollectionSortMenu : public QToolButton {
    Q_OBJECT

public:
    DesktopCollectionSortMenu(DesktopCollectionViewModel& model, bool compact, QWidget* parent = nullptr);

    bool isCompact() const { return m_compact; }
    void setCompact(bool compact);
    // The sort's raw value, "|", then "asc" or "desc"; also the accessible description.
    QString accessibilityValue() const;
    QAction* sortOption(CollectionSort sort) const;
    QAction* ascendingToggle() const { return m_ascending; }

private:
    void refresh();

    DesktopCollectionViewModel& m_model;
    bool m_compact;
    std::vector<QAction*> m_options;
    QAction* m_ascending = nullptr;
};

// A row of symbol segments, one checked; choosing another segment reports its index.
class DesktopSegmentedPicker : public QWidget {
    Q_OBJECT

public:
    struct Segment {
        std::string_view symbol;
        std::string_view titleKey;
    };

    DesktopSegmentedPicker(std::string_view labelKey, const std::vector<Segment>& segments, QWidget* parent = nullptr);

    void setCheckedIndex(int index);
    QToolButton* segment(int index) const;

signals:
    void chosen(int index);

private:
    QButtonGroup* m_group;
};

// Grid, list or table; writes the layout of the model's view options, nothing else.
class DesktopCollectionLayoutPicker : public DesktopSegmentedPicker {
    Q_OBJECT

public:
    explicit DesktopCollectionLayoutPicker(DesktopCollectionViewModel& model, QWidget* parent = nullptr);
};

// Small, medium or large tiles; writes the model's grid size, nothing else.
class DesktopCollectionSizePicker : public DesktopSegmentedPicker {
    Q_OBJECT

public:
    explicit DesktopCollectionSizePicker(DesktopCollectionViewModel& model, QWidget* parent = nullptr);
};

// The table-column menu: one toggle per column in display order, then the reset to the default columns.
class DesktopCollectionColumnsMenu : public QToolButton {
    Q_OBJECT

public:
    explicit DesktopCollectionColumnsMenu(DesktopCollectionViewModel& model, QWidget* parent = nullptr);

    QAction* columnToggle(DesktopTableColumn column) const;
    QAction* resetAction() const { return m_reset; }

private:
    void refresh();

    DesktopCollectionViewModel& m_model;
    std::vector<QAction*> m_toggles;
    QAction* m_reset = nullptr;
};

} // namespace tessavane
