#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// The whole databases a restore replaced, kept beside the live file as "catalog.safety-<UUID>.sqlite". Each holds
// a complete copy of the collection it replaced, so only the last few are kept and an erase of personal data takes
// them all.
namespace RestoreSafetyCopies {

// How many a restore leaves: its own and the one before.
inline constexpr std::size_t keptAfterRestore = 2;

// A fresh name in the form above.
std::string newName();
// True for exactly that form: the prefix, an upper-case UUID of 36 characters, ".sqlite".
bool isSafetyCopyName(std::string_view name);
// The copies in the folder, newest first.
std::vector<std::filesystem::path> inFolder(const std::filesystem::path& folder);
// Dates the copy at this moment: its file may be a second name of a database last written long before.
void markMade(const std::filesystem::path& copy);
// Removes all but the newest `kept`; a copy that cannot be removed is logged and left.
void keepNewest(const std::filesystem::path& folder, std::size_t kept);
// Removes the copies beside the database that are second names of the live file itself: made by a restore that
// stopped before its database moved in, they hold nothing the live file does not.
void removeSecondNamesOf(const std::filesystem::path& databasePath);

} // namespace RestoreSafetyCopies

} // namespace tessavane
