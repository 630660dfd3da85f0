#pragma once

#include <filesystem>
#include <gtest/gtest.h>

namespace tessavane::testing {

// A fresh folder removed when the object goes away.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return m_path / child; }

private:
    std::filesystem::path m_path;
};

// Points XDG_DATA_HOME, XDG_CONFIG_HOME and HOME at a temporary folder, so tests never touch the user's data.
class IsolatedHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::filesystem::path m_root;
};

void writeFile(const std::filesystem::path& path, std::string_view contents);
std::string readFile(const std::filesystem::path& path);
// Whether a D-Bus session bus is there to reach, as the Secret Service needs.
bool hasSessionBus();

} // namespace tessavane::testing
