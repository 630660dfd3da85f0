/*
 * Exercises KeychainCredentialStore against the Secret Service of the running session. The fixture
 * works under a service name of its own and clears its accounts after each test, while
 * storedItemCount asks the service directly, so that duplicates hidden from get are noticed. Two
 * tests need a second process: one starts this binary again to race removals, the other checks in
 * a child without a session bus that credentials are refused and not left in a file.
 */
#include "foundation/errors/app_error.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "support/test_environment.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tessavane {
namespace {

// Asks the Secret Service itself how many items carry this service and account.
int storedItemCount(const std::string& service, const std::string& account)
{
    // The two names go into the shell command as they are, so they must hold no quotes or shell
    // characters. Error output is merged in so that the check at the end sees it.
    const std::string command =
        "gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
        "--method org.freedesktop.Secret.Service.SearchItems \"{'service': '" +
        service + "', 'account': '" + account + "'}\" 2>&1";
    // pclose as the deleter ends the command on every return; unique_ptr does not call it for a
    // null pipe.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return -1;
    }
    std::string output;
    std::array<char, 256> buffer{};
    while (const auto count = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        output.append(buffer.data(), count);
    }
    int items = 0;
    // Each item found is listed by its object path, which contains "/collection/" once, so
    // counting that text counts the items, locked or not.
    for (auto at = output.find("/collection/"); at != std::string::npos; at = output.find("/collection/", at + 1)) {
        ++items;
    }
    // A reply is printed as a tuple and starts with "(". Anything else is an error message and
    // gives -1, so a failed query is not mistaken for no items.
    return output.rfind("(", 0) == 0 ? items : -1;
}

class KeychainCredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing::hasSessionBus()) {
            GTEST_SKIP() << "no D-Bus session; run the tests through scripts/test.sh";
        }
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp has skipped the test, and without a bus remove
        // would throw.
        if (testing::hasSessionBus()) {
            // A test that stores under another account has to add it here, or its item stays in
            // the keyring.
            for (const auto* account : {"pricecharting.api_key", "ebay.oauth_token"}) {
                store.remove(account);
            }
        }
    }

    // Unique per process, so parallel test processes never share items.
    const std::string service = "app.tessavane.Tessavane.tests." + std::to_string(getpid());
    // Must stay below service, as members are initialised in the order they are declared.
    KeychainCredentialStore store{service};
};

TEST_F(KeychainCredentialStoreTest, GetReturnsTheStoredTextUnchanged)
{
    for (const std::string value : {"pc-0123456789abcdef", "clé d’accès パスワード 🔑", "a=b&c"}) {
        store.set(value, "pricecharting.api_key");
        EXPECT_EQ(store.get("pricecharting.api_key"), value);
    }
    // Nothing was stored for this account, and the next line shows that the same account under
    // another service is a different item.
    EXPECT_EQ(store.get("ebay.oauth_token"), std::nullopt);
    EXPECT_EQ(KeychainCredentialStore(service + ".other").get("pricecharting.api_key"), std::nullopt);
}

TEST_F(KeychainCredentialStoreTest, SetTwiceLeavesOneItemWithTheSecondValue)
{
    store.set("first", "ebay.oauth_token");
    store.set("second", "ebay.oauth_token");
    EXPECT_EQ(store.get("ebay.oauth_token"), "second");
    // get alone could not tell a replaced item from a second one beside the first.
    EXPECT_EQ(storedItemCount(service, "ebay.oauth_token"), 1);
}

TEST_F(KeychainCredentialStoreTest, DeleteRemovesTheItemAndToleratesAMissingOne)
{
    EXPECT_NO_THROW(store.remove("ebay.oauth_token"));
    store.set("token", "ebay.oauth_token");
    EXPECT_TRUE(store.isConfigured("ebay.oauth_token"));
    store.remove("ebay.oauth_token");
    EXPECT_EQ(store.get("ebay.oauth_token"), std::nullopt);
    EXPECT_FALSE(store.isConfigured("ebay.oauth_token"));
    EXPECT_EQ(storedItemCount(service, "ebay.oauth_token"), 0);
}

TEST_F(KeychainCredentialStoreTest, EmptyOrNonUtf8TextDoesNotCountAsConfigured)
{
    // An empty text is stored and read back as empty, not as missing; only isConfigured treats it
    // as no credential.
    store.set("", "pricecharting.api_key");
    EXPECT_EQ(store.get("pricecharting.api_key"), "");
    EXPECT_FALSE(store.isConfigured("pricecharting.api_key"));

    // 0xFF and 0xFE occur in no valid UTF-8. set still accepts the bytes, but get gives no value
    // for them.
    store.set("\xff\xfe key", "pricecharting.api_key");
    EXPECT_EQ(store.get("pricecharting.api_key"), std::nullopt);
    EXPECT_FALSE(store.isConfigured("pricecharting.api_key"));
}

TEST_F(KeychainCredentialStoreTest, StoresOfOneItemOnSeveralThreadsTakeTurns)
{
    std::vector<std::thread> threads;
    std::atomic<int> refusals{0};
    for (int index = 0; index < 4; ++index) {
        threads.emplace_back([&] {
            // Each thread has a store of its own, so a lock held inside one instance would not
            // make them take turns.
            KeychainCredentialStore own(service);
            for (int round = 0; round < 40; ++round) {
                try {
                    own.set("token", "ebay.oauth_token");
                    own.remove("ebay.oauth_token");
                } catch (const AppError&) {
                    ++refusals;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(refusals.load(), 0);
    // Each thread ends with a removal, so nothing may be left however the 160 rounds interleave.
    EXPECT_EQ(storedItemCount(service, "ebay.oauth_token"), 0);
}

// Carries the parent's service name to the racing process. In an ordinary run it is unset and the
// racing test skips itself.
constexpr const char* racingServiceVariable = "TESSAVANE_KEYCHAIN_RACING_SERVICE";
constexpr int racingRounds = 60;

// Run by the test below in a process of its own: removes the item over and over, as a second window signing out would.
TEST(KeychainRacingProcess, RemovesTheItemOverAndOver)
{
    const char* racing = std::getenv(racingServiceVariable);
    if (!racing) {
        GTEST_SKIP() << "started by the test of a removal racing another process's";
    }
    KeychainCredentialStore store(racing);
    // 240 removals here against 60 rounds in the parent help the two overlap for longer.
    for (int round = 0; round < racingRounds * 4; ++round) {
        try {
            // Errors are ignored because only the parent's removals are judged.
            store.remove("ebay.oauth_token");
        } catch (const AppError&) {
        }
    }
}

TEST_F(KeychainCredentialStoreTest, ARemovalRacingAnotherProcessesOfTheSameItemSucceeds)
{
    const pid_t racer = fork();
    ASSERT_GE(racer, 0);
    // The child replaces itself with a fresh run of this same binary, limited to the racing test,
    // so it does not go on with a bus connection copied from the parent.
    if (racer == 0) {
        setenv(racingServiceVariable, service.c_str(), 1);
        execl("/proc/self/exe", "/proc/self/exe", "--gtest_filter=KeychainRacingProcess.*", nullptr);
        // Reached only if execl fails. _exit skips the exit handlers and buffers inherited from
        // the parent, and 127 fails the status check below.
        _exit(127);
    }
    int refusals = 0;
    for (int round = 0; round < racingRounds; ++round) {
        try {
            // A refused store is ignored, since this test is about removal only.
            store.set("ours", "ebay.oauth_token");
        } catch (const AppError&) {
        }
        try {
            // The other process may take the item away at any moment, and finding it gone has to
            // count as success.
            store.remove("ebay.oauth_token");
        } catch (const AppError&) {
            ++refusals;
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(racer, &status, 0), racer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(refusals, 0);
    // The racer has ended by now, so this removal has no competitor and the count after it must be
    // 0.
    store.remove("ebay.oauth_token");
    EXPECT_EQ(storedItemCount(service, "ebay.oauth_token"), 0);
}

// Reads each regular file below the folder whole. A folder that cannot be opened gives an empty
// walk and so false.
bool containsText(const std::filesystem::path& folder, const std::string& text)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (contents.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// True only for an AppError equal to the expected one. A different AppError, or none, is explained
// on stderr, as the caller passes on just an exit code.
template <typename Operation> bool failsWith(Operation operation, const AppError& expected)
{
    try {
        operation();
    } catch (const AppError& error) {
        if (error == expected) {
            return true;
        }
        std::cerr << "unexpected error: " << error.debugDescription() << '\n';
        return false;
    }
    std::cerr << "no error for " << expected.debugDescription() << '\n';
    return false;
}

// Runs in a fresh process, as the session bus connection, once made, is kept for the life of the process.
[[noreturn]] void exitWithOutcomeWithoutSecretService()
{
    // Has to come before the store is used, since the address counts only when the connection is
    // made.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessavane-no-session-bus", 1);
    KeychainCredentialStore store("app.tessavane.Tessavane.tests.refusal");
    const std::string secret = "refused-secret-7f3a";
    bool refused = failsWith([&] { store.set(secret, "pricecharting.api_key"); },
                             AppError::database("Unable to store credential"));
    // The call stands before "&& refused" so that it still runs, and reports, after an earlier
    // check has failed.
    refused = failsWith([&] { store.get("pricecharting.api_key"); }, AppError::database("Unable to read credential")) &&
              refused;
    refused =
        failsWith([&] { store.remove("pricecharting.api_key"); }, AppError::database("Unable to delete credential")) &&
        refused;
    refused = !store.isConfigured("pricecharting.api_key") && refused;
    const char* home = std::getenv("HOME");
    // Each regular file under HOME is searched, so HOME must not contain this source, which holds
    // the same text.
    if (home && containsText(home, secret)) {
        std::cerr << "the credential was written to a file\n";
        refused = false;
    }
    std::exit(refused ? 0 : 1);
}

TEST(KeychainWithoutSecretServiceTest, CredentialsAreRefusedAndNeverWrittenElsewhere)
{
    // The threadsafe style starts the binary anew for the child instead of only forking, so no
    // connection made by an earlier test is carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWithOutcomeWithoutSecretService(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tessavane
