#pragma once

#include "ui/settings/desktop_preferences.h"

#include <QObject>

#include <functional>

namespace tessavane {

class PreferenceStore;

// How the collection page shows its copies: the layout, the grid's tile size, the table's visible columns and the
// inspector, read from the preferences at construction. Column edits and revealing the inspector ask the owner to
// write every page preference through `persist`. A property notifies only when its value changes. Main thread only.
class DesktopCollectionViewOptions : public QObject {
    Q_OBJECT

public:
    DesktopCollectionViewOptions(PreferenceStore& preferences, std::function<void()> persist,
                                 QObject* parent = nullptr);

    DesktopCollectionLayout layout() const { return m_layout; }
    void setLayout(DesktopCollectionLayout layout);
    DesktopGridSize gridSize() const { return m_gridSize; }
    void setGridSize(DesktopGridSize size);
    const DesktopTableColumns& columns() const { return m_columns; }
    bool isColumnVisible(DesktopTableColumn column) const { return m_columns.contains(column); }
    // Hiding the last visible column is ignored; the preferences are written either way.
    void setColumn(DesktopTableColumn column, bool visible);
    // Shows the default columns and writes the preferences, also when they are shown already.
    void resetColumns();
    bool inspectorVisible() const { return m_inspectorVisible; }
    void setInspectorVisible(bool visible);
    // Shows the inspector and writes the preferences.
    void revealInspector();

    // Writes these options into the preferences.
    void save() const;

Q_SIGNALS:
    void layoutChanged();
    void gridSizeChanged();
    void columnsChanged();
    void inspectorVisibleChanged();

private:
    PreferenceStore& m_preferences;
    std::function<void()> m_persist;
    DesktopCollectionLayout m_layout = DesktopCollectionLayout::grid;
    DesktopGridSize m_gridSize = DesktopGridSize::medium;
    DesktopTableColumns m_columns;
    bool m_inspectorVisible = true;
};

} // namespace tessavane
