#pragma once

#include <QWidget>

#include <optional>
#include <string>

class QLabel;

namespace tessavane {

class AnalyticsMenuControl;
class CollectionAnalyticsViewModel;
class TzFilterChip;

// The filter bar of the analytics page: today's date with the clear button while a filter is active, then the
// series, set, rarity, foil and condition menus and the favourites chip, date-added and pricing menus. Each entry
// writes only its own field of the model's filter; choosing the current entry changes nothing. The option lists
// come from the snapshot shown. Rebuilt whenever the filter or the snapshot changes. Main thread only.
class AnalyticsFilterBar : public QWidget {
    Q_OBJECT

public:
    enum class Menu { series, set, rarity, foil, condition, dateAdded, pricing };

    explicit AnalyticsFilterBar(CollectionAnalyticsViewModel& model, QWidget* parent = nullptr);

    AnalyticsMenuControl* menu(Menu which) const;
    TzFilterChip* favoritesChip() const { return m_favorites; }
    // Shown only while the filter is active.
    QWidget* clearButton() const { return m_clear; }

private:
    void rebuild();

    CollectionAnalyticsViewModel& m_model;
    QWidget* m_content = nullptr;
    AnalyticsMenuControl* m_menus[7] = {};
    TzFilterChip* m_favorites = nullptr;
    QWidget* m_clear = nullptr;
};

} // namespace tessavane
