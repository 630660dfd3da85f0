#pragma once

#include "features/collection/undo_registrar.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tessavane::testing {

// Keeps every undo registered, its name and its handler, for the test to read or run.
class RecordingUndoRegistrar final : public UndoRegistrar {
public:
    void registerUndo(std::string actionName, std::function<void()> handler) override
    {
        names.push_back(std::move(actionName));
        handlers.push_back(std::move(handler));
    }
    std::vector<std::string> names;
    std::vector<std::function<void()>> handlers;
};

} // namespace tessavane::testing
