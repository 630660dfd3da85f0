#include "services/install/desktop_install_keychain.h"
#include "services/install/desktop_install_secret_store.h"
#include "support/test_environment.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace tessavane {
namespace {

bool isBase64URL(const std::string& text)
{
    return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
           std::string::npos;
}

TEST(DesktopInstallKeychainTest, CreatesOneUnpaddedBase64URLSecretPerIdentifierAndKeepsIt)
{
    if (!testing::hasSessionBus()) {
        GTEST_SKIP() << "no D-Bus session; run the tests through scripts/test.sh";
    }
    const DesktopInstallSecretStore secrets = DesktopInstallSecretStore::live();
    const UUID id = UUID::random();
    EXPECT_EQ(secrets.existing(id), std::nullopt);

    const auto first = secrets.loadOrCreate(id);
    ASSERT_TRUE(first) << "the Secret Service did not store the secret";
    EXPECT_EQ(first->size(), 43u);
    EXPECT_TRUE(isBase64URL(*first)) << *first;
    EXPECT_EQ(secrets.loadOrCreate(id), first);
    EXPECT_EQ(secrets.existing(id), first);
    EXPECT_EQ(DesktopInstallKeychain::read(id.lowercasedString()), first);

    const auto other = secrets.loadOrCreate(UUID::random());
    ASSERT_TRUE(other);
    EXPECT_NE(other, first);
}

} // namespace
} // namespace tessavane
