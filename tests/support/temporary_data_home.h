#pragma once

#include "support/scoped_environment_variable.h"
#include "support/test_environment.h"

#include <filesystem>

namespace tessavane::testing {

// A fresh folder whose "data" folder is XDG_DATA_HOME while it lives, so a started application keeps its files there.
class TemporaryDataHome {
public:
    const std::filesystem::path& path() const { return m_folder.path(); }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return m_folder / child; }

private:
    TemporaryDirectory m_folder;
    ScopedEnvironmentVariable m_dataHome{"XDG_DATA_HOME", (m_folder.path() / "data").string()};
};

} // namespace tessavane::testing
