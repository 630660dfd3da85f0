#pragma once

#include <filesystem>

namespace tessavane::DemoMode {

// True when the environment holds "XCTestConfigurationFilePath" (any value, also empty), the marker that
// automated test runners set for the process they host.
bool isXCTestHost();

// The storage root: "Tessavane" in the user's data folder ($XDG_DATA_HOME, else ~/.local/share, else the
// temporary folder). Creates nothing.
std::filesystem::path applicationSupportFolder();

} // namespace tessavane::DemoMode
