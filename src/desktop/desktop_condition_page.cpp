/*
 * Registers a factory that builds a new condition workspace each time the page is shown. The page
 * gets a copy of the dependencies and a callback for picking pictures, which looks the panels up
 * only when called.
 */
#include "desktop/desktop_condition_page.h"

#include "desktop/desktop_destination_page_registry.h"
#include "desktop/desktop_file_panels.h"
#include "desktop/desktop_workspace.h"
#include "features/condition/desktop_condition_workspace.h"

#include <QPointer>

namespace tessavane {

void registerDesktopConditionPage(DesktopDestinationPageRegistry& pages, DesktopWorkspace& workspace,
                                  std::optional<DesktopConditionDependencies> dependencies)
{
    pages.registerPage(DesktopDestination::condition,
                       [workspace = QPointer<DesktopWorkspace>(&workspace), dependencies](QWidget* parent) -> QWidget* {
                           DesktopConditionWorkspace::Environment environment{
                               dependencies, [workspace](bool multiple) {
                                   // The factory and its pages hold a guarded pointer, so a
                                   // destroyed workspace reads as null here. No workspace or no
                                   // image panel gives an empty list, the same answer as a
                                   // cancelled pick.
                                   const auto* panels = workspace ? &workspace->panels() : nullptr;
                                   return panels && panels->images ? panels->images->openImages(multiple)
                                                                   : std::vector<std::filesystem::path>();
                               }};
                           return new DesktopConditionWorkspace(std::move(environment), parent);
                       });
}

} // namespace tessavane
