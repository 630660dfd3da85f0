#pragma once

#include "desktop/desktop_workspace.h"
#include "features/collection/scripted_desktop_collection_repository.h"
#include "foundation/preferences/preference_store.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <memory>

namespace tessavane::testing {

// The collection destination's workspace over a scripted repository: its preferences in a fresh folder, its feedback
// on a timer moved by hand.
class ScriptedCollectionWorkspaceFixture : public ::testing::Test {
protected:
    TemporaryDirectory folder;
    PreferenceStore store{folder / "defaults.json"};
    std::unique_ptr<DesktopWorkspace> workspace = std::make_unique<DesktopWorkspace>(
        DesktopDestination::collection, store, std::make_shared<ManualTimerSource>());
    std::shared_ptr<ScriptedDesktopCollectionRepository> repository =
        std::make_shared<ScriptedDesktopCollectionRepository>();
};

} // namespace tessavane::testing
