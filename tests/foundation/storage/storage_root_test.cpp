/*
 * Checks where application data lives on disk, how a test host is recognised, which paths look
 * like non-production ones and what user agent text goes out. The folder tests steer the code
 * through environment variables: XDG_DATA_HOME chooses the data folder and HOME supplies the
 * fallback, both pointed into temporary directories. Each variable is held by a scoped guard, so a
 * guard has to live until the last expectation that depends on it. The path and user agent tests
 * compare plain strings and need no such setup.
 */
#include "foundation/storage/application_support_store.h"
#include "foundation/storage/product_brand.h"
#include "foundation/storage/production_storage.h"
#include "foundation/storage/storage_root.h"
#include "support/scoped_environment_variable.h"
#include "support/test_environment.h"
#include "tessavane/build_config.h"

#include <gtest/gtest.h>

namespace tessavane {
namespace {

using testing::ScopedEnvironmentVariable;
using testing::TemporaryDirectory;

TEST(StorageRootTest, TestHostIsMarkedByTheVariableWhateverItsValue)
{
    // An empty optional leaves the variable unset, while "" sets it to an empty value. Presence
    // alone decides, so "" still counts as a test host.
    const struct {
        std::optional<std::string> value;
        bool expected;
    } cases[] = {{std::nullopt, false}, {"", true}, {"/tmp/session.conf", true}};
    for (const auto& testCase : cases) {
        ScopedEnvironmentVariable marker("TESSAVANE_TEST_HOST", testCase.value);
        EXPECT_EQ(StorageRoot::isTestHost(), testCase.expected) << testCase.value.value_or("<unset>");
    }
    {
        ScopedEnvironmentVariable otherPlatformMarker("XCTestConfigurationFilePath", "");
        EXPECT_FALSE(StorageRoot::isTestHost());
    }
    {
        const testing::ScopedTestHost marker;
        EXPECT_TRUE(StorageRoot::isTestHost());
    }
    // The guards above have ended by now, so this holds only if TESSAVANE_TEST_HOST is also absent
    // from the environment the tests run in.
    EXPECT_FALSE(StorageRoot::isTestHost());
}

TEST(StorageRootTest, StorageRootFollowsTheUserDataFolder)
{
    TemporaryDirectory home;
    ScopedEnvironmentVariable homeVariable("HOME", home.path().string());
    const auto dataHome = home / "data";
    const auto defaultRoot = home / ".local" / "share" / "Tessavane";
    // Just the absolute path is taken from XDG_DATA_HOME. Unset, empty and relative values fall
    // back to .local/share under HOME, so "relative/data" gives home/.local/share/Tessavane.
    const struct {
        std::optional<std::string> xdgDataHome;
        std::filesystem::path expected;
    } cases[] = {
        {dataHome.string(), dataHome / "Tessavane"},
        {std::nullopt, defaultRoot},
        {"", defaultRoot},
        {"relative/data", defaultRoot},
    };
    for (const auto& testCase : cases) {
        ScopedEnvironmentVariable xdg("XDG_DATA_HOME", testCase.xdgDataHome);
        EXPECT_EQ(StorageRoot::applicationSupportFolder(), testCase.expected)
            << testCase.xdgDataHome.value_or("<unset>");
    }
}

TEST(StorageRootTest, TestHostGetsTheSameRootEvenWhenItHoldsADatabase)
{
    TemporaryDirectory dataHome;
    ScopedEnvironmentVariable xdg("XDG_DATA_HOME", dataHome.path().string());
    // The root is filled before the lookup, so the expectation shows that neither an existing
    // database nor the test host marker diverts the path.
    testing::writeFile(dataHome / "Tessavane" / "catalog.sqlite", "database");
    const testing::ScopedTestHost marker;
    EXPECT_EQ(StorageRoot::applicationSupportFolder(), dataHome / "Tessavane");
}

TEST(ApplicationSupportStoreTest, PrepareFolderCreatesTheRootWithItsParents)
{
    TemporaryDirectory scratch;
    // Neither "deep" nor "share" exists yet, so one call has to create three levels, ending in
    // Tessavane.
    ScopedEnvironmentVariable xdg("XDG_DATA_HOME", (scratch / "deep" / "share").string());
    const auto folder = ApplicationSupportStore::prepareFolder();
    EXPECT_EQ(folder, scratch / "deep" / "share" / "Tessavane");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The second call meets a folder that is already there and has to return the same path instead
    // of failing.
    EXPECT_EQ(ApplicationSupportStore::prepareFolder(), folder);
}

TEST(ApplicationSupportStoreTest, PrepareFolderThrowsWhenAFileBlocksTheRoot)
{
    TemporaryDirectory scratch;
    // A regular file takes the name the root folder needs, so the folder cannot be created and the
    // caller gets an exception, not a path.
    testing::writeFile(scratch / "Tessavane", "not a folder");
    ScopedEnvironmentVariable xdg("XDG_DATA_HOME", scratch.path().string());
    EXPECT_THROW(ApplicationSupportStore::prepareFolder(), std::filesystem::filesystem_error);
}

TEST(ProductionStorageTest, NonProductionTokensAreFoundCaseSensitively)
{
    // A token also counts inside a longer name, as in ElsivorBackup. Case matters:
    // Tessavane-Desktop-Demo is flagged but tessavane-desktop-demo is not. The plain product
    // folder and an empty path pass.
    const struct {
        const char* path;
        bool suspicious;
    } cases[] = {
        {"/home/ann/.local/share/Tessavane", false},
        {"/home/ann/Tessavane-Desktop-Demo/data/Tessavane", true},
        {"/srv/brand-migration", true},
        {"/home/ann/ElsivorBackup", true},
        {"/home/ann/Quennic-Desktop-Demo", true},
        {"/home/ann/tessavane-desktop-demo/data", false},
        {"", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ProductionStorage::isSuspiciousProductionPath(testCase.path), testCase.suspicious) << testCase.path;
    }
}

TEST(ProductBrandTest, UserAgentNamesVersionProductAndLinux)
{
    EXPECT_EQ(ProductBrand::userAgent("2.4.1"), "Tessavane/2.4.1 (Tessavane; Linux; catalog-sync)");
    // An empty version is replaced by 1.0.0, so the text keeps its product/version form.
    EXPECT_EQ(ProductBrand::userAgent(""), "Tessavane/1.0.0 (Tessavane; Linux; catalog-sync)");
    EXPECT_EQ(ProductBrand::httpUserAgent(), ProductBrand::userAgent(build::applicationVersion));
}

} // namespace
} // namespace tessavane
