#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tessavane {

// The window's undo history as a view model reaches it. An undo handler runs once, on the main thread; nothing is
// offered for redo afterwards.
class UndoRegistrar {
public:
    virtual ~UndoRegistrar() = default;

    virtual void registerUndo(std::string actionName, std::function<void()> handler) = 0;
    // The name of the step the next undo reverts; none when there is nothing to undo.
    virtual std::optional<std::string> nextUndoName() const { return std::nullopt; }
    // Reverts the last registered step, if any.
    virtual void undo() {}
};

} // namespace tessavane
