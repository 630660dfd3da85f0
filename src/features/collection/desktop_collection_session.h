#pragma once

#include <functional>
#include <memory>

namespace tessavane {

// What the collection page offers the menu commands while it is shown: the size of its selection and the actions on
// it. `open` and `edit` act only when exactly one entry is selected; the others act on the whole selection.
struct DesktopCollectionSession {
    using Action = std::function<void()>;

    int selectedCount = 0;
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
