#pragma once

#include "features/collection/undo_registrar.h"

#include <QPointer>

class QUndoStack;

namespace tessavane {

// Registers undo actions on a window's `QUndoStack`. Undoing a step runs its handler and drops the step, so it cannot
// be redone. A destroyed stack makes registration a no-op.
class UndoStackRegistrar final : public UndoRegistrar {
public:
    explicit UndoStackRegistrar(QUndoStack* stack);

    void registerUndo(std::string actionName, std::function<void()> handler) override;
    std::optional<std::string> nextUndoName() const override;
    void undo() override;

private:
    QPointer<QUndoStack> m_stack;
};

} // namespace tessavane
