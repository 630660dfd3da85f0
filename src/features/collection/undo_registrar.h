#pragma once

#include <functional>
#include <string>

namespace tessavane {

// The window's undo history as a view model reaches it. An undo handler runs once, on the main thread; nothing is
// offered for redo afterwards.
class UndoRegistrar {
public:
    virtual ~UndoRegistrar() = default;

    virtual void registerUndo(std::string actionName, std::function<void()> handler) = 0;
};

} // namespace tessavane
