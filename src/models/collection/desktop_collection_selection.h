#pragma once

#include "foundation/ids/typed_id.h"
#include "models/collection/collection_item_record.h"

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace tessavane {

using CollectionItemIDSet = std::unordered_set<CollectionItemID>;

// The arrow keys of the collection grid.
enum class DesktopMoveDirection { up, down, left, right };

// The modifier keys held during a click or an arrow key; the view reads them, the model never does. `command` is
// Ctrl on Linux.
struct DesktopSelectionModifiers {
    bool shift = false;
    bool command = false;
};

// The selected copies of the collection page and the copy that ranges and keyboard moves start from. The anchor need
// not be selected: a Ctrl-click that deselects a copy still makes it the anchor.
struct DesktopCollectionSelection {
    CollectionItemIDSet ids;
    std::optional<CollectionItemID> anchor;

    // Every identifier from `anchor` to `target` in `ordered`, both included; none when either is missing.
    static std::optional<CollectionItemIDSet> range(const CollectionItemID& anchor, const CollectionItemID& target,
                                                    const std::vector<CollectionItemID>& ordered);

    // A selection written by the list or table: the anchor stays when still selected, else becomes the last
    // selected row in display order.
    void replace(CollectionItemIDSet newIDs, const std::vector<CollectionItemID>& ordered);
    // An arrow key; `columns` below 1 counts as 1. With no usable anchor the move starts from the first row.
    void move(DesktopMoveDirection direction, int columns, const std::vector<CollectionItemID>& ordered, bool extend);
    // A click with the modifiers held at the time.
    void click(const CollectionItemID& clicked, DesktopSelectionModifiers modifiers,
               const std::vector<CollectionItemID>& ordered);
    // Every row, anchored at the last one.
    void selectAll(const std::vector<CollectionItemID>& ordered);
    void clear();

    friend bool operator==(const DesktopCollectionSelection&, const DesktopCollectionSelection&) = default;
};

// The identity of one row of the collection list and table.
struct DesktopCollectionRowID {
    CollectionItemID itemID;

    friend bool operator==(const DesktopCollectionRowID&, const DesktopCollectionRowID&) = default;
};

// One row of the collection list and table; rows with the same identity differ when their records do.
struct DesktopCollectionRow {
    DesktopCollectionRowID id;
    CollectionItemRecord record;

    friend bool operator==(const DesktopCollectionRow&, const DesktopCollectionRow&) = default;
};

} // namespace tessavane

template <> struct std::hash<tessavane::DesktopCollectionRowID> {
    std::size_t operator()(const tessavane::DesktopCollectionRowID& id) const noexcept
    {
        return std::hash<tessavane::CollectionItemID>{}(id.itemID);
    }
};
