/*
 * Builds a settings page from the container's root services, shows it and runs the event loop
 * until the page signals that it has started or `patience` milliseconds pass. The page is returned
 * either way; a timeout is only recorded as a failure.
 */
#pragma once

#include "app/app_dependencies.h"
#include "desktop/desktop_root_services.h"
#include "desktop/desktop_workspace.h"
#include "features/settings/desktop_settings_workspace.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace tessavane::testing {

// The window's settings page over `container`, shown on `category` once its model has loaded.
inline std::unique_ptr<DesktopSettingsWorkspace> openSettingsPage(const AppDependencies& container,
                                                                  DesktopWorkspace& workspace,
                                                                  DesktopSettingsCategory category, int patience)
{
    workspace.setSettingsCategory(category);
    auto services = container.rootServices().settings;
    EXPECT_TRUE(services);
    auto page = std::make_unique<DesktopSettingsWorkspace>(workspace, std::move(*services));
    page->resize(1100, 800);
    // Attached before show(), because a signal emitted during show() would otherwise go uncounted
    // and the wait would time out.
    QSignalSpy started(page.get(), &DesktopSettingsWorkspace::started);
    page->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return started.count() > 0; }, patience));
    return page;
}

} // namespace tessavane::testing
