/*
 * Keeps the selected identifiers and the anchor in step as clicks, arrow keys and whole-selection
 * writes arrive. Rows are found by identifier in the display order passed to each call, so no
 * index is stored that sorting or filtering could make stale. Ranges run between the anchor and a
 * target, and plain moves and clicks set a new anchor for the next one.
 */
#include "models/collection/desktop_collection_selection.h"

#include <algorithm>
#include <utility>

namespace tessavane {
namespace {

// Linear search from the front; the cost grows with the number of rows.
std::optional<std::size_t> position(const CollectionItemID& id, const std::vector<CollectionItemID>& ordered)
{
    const auto found = std::find(ordered.begin(), ordered.end(), id);
    if (found == ordered.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - ordered.begin());
}

} // namespace

std::optional<CollectionItemIDSet> DesktopCollectionSelection::range(const CollectionItemID& anchor,
                                                                     const CollectionItemID& target,
                                                                     const std::vector<CollectionItemID>& ordered)
{
    const auto from = position(anchor, ordered);
    const auto to = position(target, ordered);
    if (!from || !to) {
        return std::nullopt;
    }
    // The target may lie before the anchor, so the positions are sorted first. minmax returns
    // references, which stay valid because from and to are named locals.
    const auto [low, high] = std::minmax(*from, *to);
    // The end iterator is exclusive, hence the + 1: positions 4 and 1 give low 1 and high 4, which
    // takes the four rows 1 to 4.
    return CollectionItemIDSet(ordered.begin() + static_cast<std::ptrdiff_t>(low),
                               ordered.begin() + static_cast<std::ptrdiff_t>(high) + 1);
}

void DesktopCollectionSelection::replace(CollectionItemIDSet newIDs, const std::vector<CollectionItemID>& ordered)
{
    ids = std::move(newIDs);
    if (anchor && ids.contains(*anchor)) {
        return;
    }
    // Searching backwards finds the selected row that is displayed last.
    const auto last = std::find_if(ordered.rbegin(), ordered.rend(), [&](const auto& id) { return ids.contains(id); });
    if (last != ordered.rend()) {
        anchor = *last;
    } else if (!ids.empty()) {
        // Selected identifiers that are not in the display order still need an anchor; the set is
        // unordered, so which one is taken is unspecified.
        anchor = *ids.begin();
    } else {
        anchor.reset();
    }
}

void DesktopCollectionSelection::move(DesktopMoveDirection direction, int columns,
                                      const std::vector<CollectionItemID>& ordered, bool extend)
{
    if (ordered.empty()) {
        return;
    }
    const auto last = static_cast<std::ptrdiff_t>(ordered.size()) - 1;
    const auto anchorPosition = anchor ? position(*anchor, ordered) : std::nullopt;
    const auto start = static_cast<std::ptrdiff_t>(anchorPosition.value_or(0));
    // Signed arithmetic lets a step go below zero before it is clamped. With 4 columns and 10
    // rows, down from 7 gives min(11, 9) = 9 and up from 2 gives max(-2, 0) = 0.
    const std::ptrdiff_t step = std::max(columns, 1);
    std::ptrdiff_t next = start;
    switch (direction) {
    case DesktopMoveDirection::up:
        next = std::max<std::ptrdiff_t>(start - step, 0);
        break;
    case DesktopMoveDirection::down:
        next = std::min(start + step, last);
        break;
    case DesktopMoveDirection::left:
        next = std::max<std::ptrdiff_t>(start - 1, 0);
        break;
    case DesktopMoveDirection::right:
        next = std::min(start + 1, last);
        break;
    }
    // The index is in bounds because the list is not empty and each direction clamps the end it
    // moves towards.
    const CollectionItemID& target = ordered[static_cast<std::size_t>(next)];
    if (extend && anchor) {
        auto extended = range(*anchor, target, ordered);
        ids = extended ? std::move(*extended) : CollectionItemIDSet{target};
        return;
    }
    ids = {target};
    anchor = target;
}

void DesktopCollectionSelection::click(const CollectionItemID& clicked, DesktopSelectionModifiers modifiers,
                                       const std::vector<CollectionItemID>& ordered)
{
    if (modifiers.shift && anchor) {
        // The anchor is left alone, so a further shift-click measures from the same row. Without a
        // range, as when the anchor is no longer listed, the click is handled below as if shift
        // were not held.
        if (auto extended = range(*anchor, clicked, ordered)) {
            if (modifiers.command) {
                ids.insert(extended->begin(), extended->end());
            } else {
                ids = std::move(*extended);
            }
            return;
        }
    }
    if (modifiers.command) {
        // erase returns the number removed, so 0 means the copy was not selected and the toggle
        // adds it.
        if (!ids.erase(clicked)) {
            ids.insert(clicked);
        }
        anchor = clicked;
        return;
    }
    ids = {clicked};
    anchor = clicked;
}

void DesktopCollectionSelection::selectAll(const std::vector<CollectionItemID>& ordered)
{
    ids = CollectionItemIDSet(ordered.begin(), ordered.end());
    anchor = ordered.empty() ? std::nullopt : std::optional<CollectionItemID>(ordered.back());
}

void DesktopCollectionSelection::clear()
{
    ids.clear();
    anchor.reset();
}

} // namespace tessavane
