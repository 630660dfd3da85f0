#pragma once

#include <filesystem>

namespace tessavane::StorageRoot {

// The environment variable that marks a process hosted by the test suites.
inline constexpr char testHostVariable[] = "TESSAVANE_TEST_HOST";

// True when the environment holds testHostVariable (any value, also empty).
bool isTestHost();

// The storage root: "Tessavane" in the user's data folder ($XDG_DATA_HOME, else ~/.local/share, else the
// temporary folder). Creates nothing.
std::filesystem::path applicationSupportFolder();

} // namespace tessavane::StorageRoot
