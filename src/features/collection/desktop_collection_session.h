#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tessavane {

// What the collection page offers the menu commands while it is shown: the size of its selection and the actions on
// it, and the step its undo would revert. `open` and `edit` act only when exactly one entry is selected; the others
// act on the whole selection. An empty action is not offered.
struct DesktopCollectionSession {
    using Action = std::function<void()>;

    int selectedCount = 0;
    // The name of the edit `undo` reverts; empty, with no `undo`, when there is nothing to undo.
    std::string undoName;
    Action undo;
    Action selectAll;
    Action open;
    Action edit;
    Action move;
    Action favorite;
    Action trade;
    Action sale;
    Action exportSelection;
    Action remove;
};

// A published session; the workspace compares them by identity, so a page publishes a new one for each change.
using DesktopCollectionSessionHandle = std::shared_ptr<const DesktopCollectionSession>;

} // namespace tessavane
