#pragma once

#include <filesystem>

// The user's base folders by the XDG base directory rules: a variable counts only when it holds an absolute path;
// without it the folder is under the home folder ($HOME, else the password database's entry), and without a home
// folder it is the temporary folder. Creates nothing.
namespace tessavane::UserFolders {

// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path data();
// $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path config();

} // namespace tessavane::UserFolders
