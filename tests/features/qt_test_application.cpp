/*
 * Registers the Qt application environment with GoogleTest, which then owns it.
 */
#include "support/qt_test_application.h"

namespace {

[[maybe_unused]] const auto* const registered =
    ::testing::AddGlobalTestEnvironment(new tessavane::testing::QtApplicationEnvironment("tessavane_ui_tests"));

} // namespace
