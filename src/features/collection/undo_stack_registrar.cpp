/*
 * Puts each undo handler on the window's QUndoStack as a command that marks itself obsolete when
 * undone, which makes the stack delete it instead of offering it for redo.
 */
#include "features/collection/undo_stack_registrar.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <utility>

namespace tessavane {
namespace {

class HandlerUndoCommand final : public QUndoCommand {
public:
    HandlerUndoCommand(const std::string& name, std::function<void()> handler)
        : QUndoCommand(QString::fromStdString(name))
        , m_handler(std::move(handler))
    {
    }

    // The edit is already done when the step is pushed.
    void redo() override {}

    void undo() override
    {
        setObsolete(true);
        // The handler is moved out before it runs, so a second call finds it empty and does
        // nothing.
        if (auto handler = std::exchange(m_handler, {})) {
            handler();
        }
    }

private:
    std::function<void()> m_handler;
};

} // namespace

UndoStackRegistrar::UndoStackRegistrar(QUndoStack* stack)
    : m_stack(stack)
{
}

void UndoStackRegistrar::registerUndo(std::string actionName, std::function<void()> handler)
{
    if (!m_stack) {
        return;
    }
    // The stack owns the command from here and calls its empty redo at once.
    m_stack->push(new HandlerUndoCommand(actionName, std::move(handler)));
}

std::optional<std::string> UndoStackRegistrar::nextUndoName() const
{
    if (!m_stack || !m_stack->canUndo()) {
        return std::nullopt;
    }
    return m_stack->undoText().toStdString();
}

void UndoStackRegistrar::undo()
{
    if (m_stack) {
        m_stack->undo();
    }
}

} // namespace tessavane
