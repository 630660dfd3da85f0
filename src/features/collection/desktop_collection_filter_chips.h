#pragma once

#include "models/collection/collection_query.h"

#include <QString>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QHBoxLayout;

namespace tessavane {

class DesktopCollectionViewModel;

enum class DesktopFilterChipKind { favorites, graded, forTrade, forSale, foil, energyType, cardCategory };

// One removable chip of an active filter; identifier and accessible name are empty where the chip has none of its
// own (the title is then spoken).
struct DesktopFilterChip {
    DesktopFilterChipKind kind = DesktopFilterChipKind::favorites;
    QString title;
    QString identifier;
    QString accessibleName;
};

namespace DesktopFilterChips {

// The row shows while a filter is active, also one without a chip of its own; never for an analytics drill-down.
bool showsRow(const CollectionQuery& query);
// The chips of the active filters, in row order.
std::vector<DesktopFilterChip> chips(const CollectionQuery& query);
// The query without the chip's filter.
CollectionQuery removing(DesktopFilterChipKind kind, CollectionQuery query);

} // namespace DesktopFilterChips

// The chip row under the control row. Removing a chip takes its filter off the query and reloads from the first
// page. Hidden, with no room taken, while the row has nothing to show.
class DesktopCollectionFilterChipRow : public QWidget {
    Q_OBJECT

public:
    explicit DesktopCollectionFilterChipRow(DesktopCollectionViewModel& model, QWidget* parent = nullptr);

    // The chip buttons, in row order.
    std::vector<QAbstractButton*> chipButtons() const;

private:
    void rebuild();

    DesktopCollectionViewModel& m_model;
    QHBoxLayout* m_row;
};

} // namespace tessavane
