#include "support/test_environment.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tessavane::testing {
namespace {

// Names the home a test program made, for the programs it starts: they inherit it, and its maker removes it.
constexpr const char* madeHomeVariable = "TESSAVANE_TEST_HOME";

std::filesystem::path makeTemporaryFolder(const char* prefix)
{
    auto pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    return pattern;
}

} // namespace

TemporaryDirectory::TemporaryDirectory()
    : m_path(makeTemporaryFolder("tessavane-test-"))
{
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void IsolatedHomeEnvironment::SetUp()
{
    // A program started by a test program (a death test's child, a child a test kills) may end without tearing
    // down: it keeps the home its parent made and removes.
    if (const char* made = std::getenv(madeHomeVariable); made && std::filesystem::is_directory(made)) {
        return;
    }
    m_root = makeTemporaryFolder("tessavane-home-");
    setenv(madeHomeVariable, m_root.c_str(), 1);
    std::filesystem::create_directories(m_root / "data");
    std::filesystem::create_directories(m_root / "config");
    setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    setenv("HOME", m_root.c_str(), 1);
    // A launch driven by a test refreshes the trust manifest from a closed local port, never from the release host.
    setenv("TESSAVANE_TRUST_MANIFEST_URL", "https://127.0.0.1:9/release/manifest.json", 1);
}

void IsolatedHomeEnvironment::TearDown()
{
    if (m_root.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

void writeFile(const std::filesystem::path& path, std::string_view contents)
{
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

bool hasSessionBus()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus");
}

} // namespace tessavane::testing
