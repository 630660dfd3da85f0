/*
 * Puts made-up copies on a collection page model and selects some of them, so that widget tests
 * start from a known page. Records go into the scripted repository and reach the model through a
 * reload that is waited for. Copies therefore have to be shown before they are selected. Reading a
 * stored copy goes to the repository and not to the model, which shows whether an edit was really
 * written.
 */
#pragma once

#include "desktop/desktop_workspace.h"
#include "features/collection/desktop_collection_view_model.h"
#include "features/collection/scripted_desktop_collection_repository.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/scoped_icu_locale.h"
#include "support/manual_timer_source.h"
#include "support/test_environment.h"

#include <QCoroTask>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tessavane::testing {

// A collection page model over a scripted repository, for the page's widgets.
class DesktopCollectionPageFixture : public ::testing::Test {
protected:
    static CollectionItemRecord copy(int number) { return numberedRecord(number); }

    // Shows the copies on the page, nothing selected.
    void show(std::vector<CollectionItemRecord> copies)
    {
        repository->edit([&](auto& script) { script.records = std::move(copies); });
        QCoro::waitFor(model->reload(true, false));
    }
    // The copy as the repository holds it now.
    CollectionItemRecord stored(int number) const
    {
        // A number with no match gives a default record rather than a failure.
        CollectionItemRecord found;
        repository->edit([&](auto& script) {
            for (const auto& record : script.records) {
                if (record.item.id == CollectionItemID("item-" + std::to_string(number))) {
                    found = record;
                }
            }
        });
        return found;
    }
    // Selects exactly the given copies.
    void selectOnly(const std::vector<int>& numbers)
    {
        // The old selection is cleared first because the command modifier toggles. Each number may
        // appear once: a repeated one would take its copy out again. An empty list leaves nothing
        // selected.
        model->selection().clearSelectionForSearchFocus();
        for (const int number : numbers) {
            model->selection().select(CollectionItemID("item-" + std::to_string(number)),
                                      {.shift = false, .command = true});
        }
    }

    // Set up ahead of the other members, so that amounts and texts take the same form on any
    // machine.
    ScopedICULocale locale{"en_US"};
    TemporaryDirectory folder;
    PreferenceStore store{folder / "defaults.json"};
    // Declared before the model, which takes it by reference. Members are destroyed in reverse
    // order, so the workspace outlives the model.
    std::unique_ptr<DesktopWorkspace> workspace = std::make_unique<DesktopWorkspace>(
        DesktopDestination::collection, store, std::make_shared<ManualTimerSource>());
    std::shared_ptr<ScriptedDesktopCollectionRepository> repository =
        std::make_shared<ScriptedDesktopCollectionRepository>();
    std::unique_ptr<DesktopCollectionViewModel> model =
        std::make_unique<DesktopCollectionViewModel>(*workspace, repository, store);
};

} // namespace tessavane::testing
