/*
 * Checks the preference store against its JSON file: what is written, what is read back, and what
 * happens when the file is damaged, unreadable or cannot be written. Tests usually change values
 * through one store, then open a second one on the same path or parse the file directly. A log
 * observer in the fixture collects error messages, so tests can also check how often a failure is
 * reported. The recurring rule is that a file the store could not read is never overwritten, while
 * values stay usable in memory.
 */
#include "foundation/logging/app_logger.h"
#include "foundation/preferences/preference_store.h"
#include "support/test_environment.h"

#include <cmath>
#include <cstdlib>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

namespace tessavane {
namespace {

using Data = PreferenceStore::Data;

Data bytesOf(std::string_view text)
{
    return Data(text.begin(), text.end());
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callback captures the fixture, so TearDown() has to remove it before the fixture is
        // destroyed; otherwise a later error would write into a dead vector.
        m_observer = AppLogger::addObserver([this](const AppLogRecord& record) {
            if (record.level == AppLogLevel::error) {
                loggedErrors.push_back(record.message);
            }
        });
    }
    void TearDown() override { AppLogger::removeObserver(m_observer); }

    nlohmann::json fileContents() const { return nlohmann::json::parse(tessavane::testing::readFile(file)); }

    tessavane::testing::TemporaryDirectory folder;
    // Only the path is built here. The "Tessavane" folder does not exist yet, so a store's first
    // write has to create it.
    std::filesystem::path file = folder / "Tessavane" / "defaults.json";
    std::vector<std::string> loggedErrors;

private:
    int m_observer = 0;
};

TEST_F(PreferenceStoreTest, TypedValuesSurviveAReload)
{
    // Covering all 256 byte values shows that zero bytes and bytes outside ASCII survive the text
    // encoding used in the file.
    Data everyByte;
    for (int value = 0; value < 256; ++value) {
        everyByte.push_back(static_cast<std::uint8_t>(value));
    }
    {
        PreferenceStore defaults(file);
        defaults.setBool("flag", true);
        defaults.setInteger("min", std::numeric_limits<std::int64_t>::min());
        // The largest 64-bit integer has no exact double, so it survives only if integers are
        // never passed through floating point.
        defaults.setInteger("max", std::numeric_limits<std::int64_t>::max());
        defaults.setDouble("tenth", 0.1);
        // A whole number must be written in a form that still reads back as a double, which the
        // check for an absent integer value below relies on.
        defaults.setDouble("whole", 3.0);
        defaults.setDouble("huge", -1e300);
        defaults.setText("text", "Pok\xc3\xa9mon \xe2\x9c\x93 \"quoted\"");
        defaults.setText("empty", "");
        defaults.setData("bytes", everyByte);
        defaults.setData("noBytes", {});
    }
    // Reads everything back from disk; the store that wrote it was destroyed with the block above.
    const PreferenceStore reloaded(file);
    EXPECT_EQ(reloaded.boolValue("flag"), true);
    EXPECT_EQ(reloaded.integerValue("min"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(reloaded.integerValue("max"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(reloaded.doubleValue("tenth"), 0.1);
    EXPECT_EQ(reloaded.doubleValue("whole"), 3.0);
    EXPECT_EQ(reloaded.integerValue("whole"), std::nullopt); // a double stays a double
    EXPECT_EQ(reloaded.doubleValue("huge"), -1e300);
    EXPECT_EQ(reloaded.textValue("text"), "Pok\xc3\xa9mon \xe2\x9c\x93 \"quoted\"");
    EXPECT_EQ(reloaded.textValue("empty"), "");
    EXPECT_EQ(reloaded.dataValue("bytes"), everyByte);
    EXPECT_EQ(reloaded.dataValue("noBytes"), Data{});
}

TEST_F(PreferenceStoreTest, GettersGiveNoneForAnotherKind)
{
    PreferenceStore defaults(file);
    defaults.setInteger("count", 7);
    // The text "true" must not be converted to a bool, just as the stored data below must not read
    // as text.
    defaults.setText("name", "true");
    defaults.setData("blob", bytesOf("foo"));

    EXPECT_EQ(defaults.doubleValue("count"), 7.0); // integers read as doubles
    EXPECT_EQ(defaults.boolValue("count"), std::nullopt);
    EXPECT_EQ(defaults.textValue("count"), std::nullopt);
    EXPECT_EQ(defaults.boolValue("name"), std::nullopt);
    EXPECT_EQ(defaults.dataValue("name"), std::nullopt);
    EXPECT_EQ(defaults.textValue("blob"), std::nullopt);
    EXPECT_EQ(defaults.integerValue("absent"), std::nullopt);
    EXPECT_FALSE(defaults.contains("absent"));
}

TEST_F(PreferenceStoreTest, TextListsSurviveAReloadAndOtherKindsReadAsNone)
{
    {
        PreferenceStore defaults(file);
        defaults.setTextList("columns", {"trade", "name"});
        defaults.setTextList("empty", {});
        defaults.setText("text", "name");
    }
    // Written by hand because setTextList() accepts only texts and could not produce a mixed list.
    tessavane::testing::writeFile(folder / "mixed.json", R"({"mixed": ["name", 3]})");
    PreferenceStore reloaded(file);
    EXPECT_EQ(reloaded.textListValue("columns"), (std::vector<std::string>{"trade", "name"}));
    EXPECT_EQ(reloaded.textListValue("empty"), std::vector<std::string>{});
    EXPECT_EQ(reloaded.textListValue("text"), std::nullopt);
    EXPECT_EQ(reloaded.textValue("columns"), std::nullopt);
    // One element of another kind makes the whole list read as none; the valid "name" is not
    // returned on its own.
    EXPECT_EQ(PreferenceStore(folder / "mixed.json").textListValue("mixed"), std::nullopt);
}

TEST_F(PreferenceStoreTest, FileIsOneJSONObjectWithDataInBase64)
{
    PreferenceStore defaults(file);
    defaults.setBool("b", false);
    defaults.setInteger("i", -5);
    defaults.setDouble("d", 2.5);
    defaults.setText("t", "x");
    // The lengths cover the Base64 padding cases: one byte ends in two pad signs, two bytes in
    // one, and three or six bytes in none.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, base64] : vectors) {
        defaults.setData("data-" + bytes, bytesOf(bytes));
    }
    // Data is wrapped in an object with a single "data" member, which sets it apart from a plain
    // text. Comparing parsed JSON ignores key order and white space.
    const auto expected = nlohmann::json::parse(R"({
        "b": false, "i": -5, "d": 2.5, "t": "x",
        "data-": {"data": ""}, "data-f": {"data": "Zg=="}, "data-fo": {"data": "Zm8="},
        "data-foo": {"data": "Zm9v"}, "data-foobar": {"data": "Zm9vYmFy"}})");
    EXPECT_EQ(fileContents(), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1)
        << "no temporary file is left beside the store";
}

TEST_F(PreferenceStoreTest, MalformedDataInTheFileReadsAsNone)
{
    // Each bad entry breaks one rule: a character outside the alphabet, a length that is no
    // multiple of four, padding before the end, three pad signs, a number in place of text, and a
    // second member beside "data".
    tessavane::testing::writeFile(file, R"({"ok": {"data": "Zg=="}, "badChar": {"data": "Zm9!"},
        "badLength": {"data": "Zg="}, "innerPad": {"data": "Zg==Zg=="}, "tooMuchPad": {"data": "Z==="},
        "notText": {"data": 5}, "extraKey": {"data": "Zg==", "x": 1}})");
    const PreferenceStore defaults(file);
    EXPECT_EQ(defaults.dataValue("ok"), bytesOf("f"));
    for (const auto* key : {"badChar", "badLength", "innerPad", "tooMuchPad", "notText", "extraKey"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(defaults.dataValue(key), std::nullopt);
        // An unreadable value still counts as present, so callers cannot take an empty getter
        // result to mean that the key is missing.
        EXPECT_TRUE(defaults.contains(key));
    }
}

TEST_F(PreferenceStoreTest, RemoveForgetsTheKeyOnDisk)
{
    PreferenceStore defaults(file);
    defaults.setBool("keep", true);
    defaults.setBool("drop", true);
    defaults.remove("drop");
    defaults.remove("never-set");
    EXPECT_FALSE(defaults.contains("drop"));
    EXPECT_TRUE(defaults.contains("keep"));
    EXPECT_EQ(fileContents(), nlohmann::json({{"keep", true}}));
}

TEST_F(PreferenceStoreTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty)
{
    // The list mixes broken JSON with valid JSON whose top level is not an object. Both have to be
    // treated as corrupt.
    for (const std::string contents : {"{\"half\": ", "[1, 2]", "\"text\"", "", "\xff\xfe"}) {
        SCOPED_TRACE(contents);
        loggedErrors.clear();
        tessavane::testing::writeFile(file, contents);
        PreferenceStore defaults(file);
        EXPECT_FALSE(defaults.contains("half"));
        // The copy must hold the original bytes exactly, so that nothing the user had is lost when
        // the store starts over.
        EXPECT_EQ(tessavane::testing::readFile(file.string() + ".corrupt"), contents);
        EXPECT_EQ(loggedErrors.size(), 1U);

        defaults.setBool("fresh", true);
        EXPECT_EQ(fileContents(), nlohmann::json({{"fresh", true}}));
        // Only the main file is removed. The next round finds the earlier ".corrupt" file still in
        // place and has to replace it.
        std::filesystem::remove(file);
    }
}

TEST_F(PreferenceStoreTest, FileNestedFarDeeperThanItsValuesIsSetAsideInsteadOfWrittenBack)
{
    // The brackets are balanced, so the text is valid JSON and is refused for its depth alone.
    // Code that walks nested values recursively could run out of stack at such depths.
    for (const std::size_t depth : {10'000U, 100'000U}) {
        SCOPED_TRACE(depth);
        loggedErrors.clear();
        const std::string contents = "{\"deep\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
        tessavane::testing::writeFile(file, contents);
        PreferenceStore defaults(file);
        EXPECT_FALSE(defaults.contains("deep"));
        EXPECT_EQ(tessavane::testing::readFile(file.string() + ".corrupt"), contents);
        EXPECT_EQ(loggedErrors.size(), 1U);

        defaults.setBool("fresh", true);
        EXPECT_EQ(fileContents(), nlohmann::json({{"fresh", true}}));
        std::filesystem::remove(file);
    }
}

TEST_F(PreferenceStoreTest, BracketsInsideTextsAreNotNesting)
{
    // A depth check that counted brackets without tracking strings would refuse this file. The
    // list item also ends in a backslash, a quote and a brace, so a scan that misread the escapes
    // would think the string had ended and count the brace.
    const std::string brackets(1'000, '[');
    tessavane::testing::writeFile(
        file, nlohmann::json({{"text", brackets}, {"list", nlohmann::json::array({brackets + "\\\"{"})}}).dump());
    PreferenceStore defaults(file);
    EXPECT_EQ(defaults.textValue("text"), brackets);
    EXPECT_EQ(defaults.textListValue("list"), std::vector<std::string>{brackets + "\\\"{"});
    EXPECT_TRUE(loggedErrors.empty());
}

TEST_F(PreferenceStoreTest, FileThatCannotBeReadIsNeverWrittenOver)
{
    // A folder where the file should be opens but fails to read.
    std::filesystem::create_directories(file);
    tessavane::testing::writeFile(file / "keep", "inside");
    PreferenceStore defaults(file);
    // The failure is reported once, on opening. The same count at the end of the test shows that
    // later changes neither try to write nor log again.
    EXPECT_EQ(loggedErrors.size(), 1U);

    defaults.setBool("fresh", true);
    defaults.remove("fresh");
    defaults.setInteger("count", 3);
    // Changes still work for as long as this store lives; they just never reach the disk.
    EXPECT_EQ(defaults.integerValue("count"), 3);
    EXPECT_EQ(tessavane::testing::readFile(file / "keep"), "inside");
    // Unreadable is handled differently from corrupt: nothing is moved aside, since the contents
    // were never seen.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
    EXPECT_EQ(loggedErrors.size(), 1U);
}

constexpr uid_t unprivilegedUser = 65534;

// Runs in a fresh process with a fixture of its own. Root reads any file whatever its permissions, so root acts as
// another user while the store runs and takes its rights back to look at the file.
[[noreturn]] void exitAfterChangingDefaultsWithoutReadPermission(const std::filesystem::path& folder,
                                                                 const std::filesystem::path& file,
                                                                 const std::string& contents)
{
    const bool root = geteuid() == 0;
    // The order matters: groups go first and the user last, because a process that has given up
    // the root user may no longer change its groups. Only the effective ids change, which is what
    // lets the process become root again later.
    if (root && (setgroups(0, nullptr) != 0 || setegid(unprivilegedUser) != 0 || seteuid(unprivilegedUser) != 0)) {
        std::cerr << "cannot act as another user\n";
        // Code 2 marks a failed setup and code 1 a failed check. The calling test accepts only 0.
        std::exit(2);
    }
    bool keptInMemory = false;
    {
        // The block destroys the store before root rights return, so nothing it does can succeed
        // merely because it runs as root.
        PreferenceStore defaults(file);
        defaults.setBool("fresh", true);
        defaults.remove("kept");
        keptInMemory = defaults.boolValue("fresh") == true && !defaults.contains("kept");
    }
    // The reverse order of before: the user comes first, since setting the group back needs root
    // rights.
    if (root && (seteuid(0) != 0 || setegid(0) != 0)) {
        std::cerr << "cannot act as root again\n";
        std::exit(2);
    }
    // Without root, the owner also needs the permission back before the contents can be compared.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Untouched means the same bytes and no second entry in the folder, so a ".corrupt" copy would
    // fail too.
    const bool untouched = tessavane::testing::readFile(file) == contents &&
                           std::distance(std::filesystem::directory_iterator(file.parent_path()), {}) == 1;
    if (!untouched) {
        std::cerr << "the file was written over\n";
    }
    // std::exit() does not run the destructors of local objects or of the fixture, so the
    // temporary folder has to be deleted by hand.
    std::filesystem::remove_all(folder);
    std::exit(keptInMemory && untouched ? 0 : 1);
}

TEST_F(PreferenceStoreTest, FileWithoutReadPermissionIsNeverWrittenOver)
{
    const std::string contents = R"({"kept": true})";
    tessavane::testing::writeFile(file, contents);
    // The other user gets the folders as well as the file. Otherwise a write could fail on the
    // folder's permissions, and the test would pass without checking the rule about unreadable
    // files.
    if (geteuid() == 0) {
        for (const auto& path : {folder.path(), file.parent_path(), file}) {
            ASSERT_EQ(chown(path.c_str(), unprivilegedUser, unprivilegedUser), 0) << path;
        }
    }
    std::filesystem::permissions(file, std::filesystem::perms::none);

    // This style starts the test program anew for the child, which runs this test from the top
    // with a temporary folder of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text is matched against the child's standard error, so the test also requires that the
    // read failure is logged there.
    EXPECT_EXIT(exitAfterChangingDefaultsWithoutReadPermission(folder.path(), file, contents),
                ::testing::ExitedWithCode(0), "Cannot read user defaults");
}

TEST_F(PreferenceStoreTest, RefusesValuesJSONCannotHold)
{
    PreferenceStore defaults(file);
    // JSON has no form for NaN or infinity, so saving one would lose the value on reload.
    EXPECT_THROW(defaults.setDouble("d", std::nan("")), std::invalid_argument);
    EXPECT_THROW(defaults.setDouble("d", std::numeric_limits<double>::infinity()), std::invalid_argument);
    // The first byte announces a two-byte UTF-8 character, but a plain bracket follows. Keys are
    // held to the same rule as values, as the next check shows.
    EXPECT_THROW(defaults.setText("t", "\xc3("), std::invalid_argument);
    EXPECT_THROW(defaults.setBool("\xff", true), std::invalid_argument);
    EXPECT_FALSE(defaults.contains("d"));
    EXPECT_FALSE(defaults.contains("t"));
    // Refusal comes before anything is stored, so not even an empty file is created.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PreferenceStoreTest, FailedWriteIsLoggedAndTheValueKeptInMemory)
{
    // A regular file stands where the parent folder should be, so the store can neither create the
    // folder nor write into it.
    tessavane::testing::writeFile(folder / "blocker", "a file where the folder should be");
    PreferenceStore defaults(folder / "blocker" / "defaults.json");
    defaults.setInteger("count", 3);
    EXPECT_EQ(defaults.integerValue("count"), 3);
    EXPECT_EQ(loggedErrors.size(), 1U);
}

TEST_F(PreferenceStoreTest, UnchangedValueLeavesTheFileAloneUnlessItIsStillUnsaved)
{
    PreferenceStore defaults(file);
    defaults.setBool("inspector", true);
    // Deleting the file turns it into a probe: if setting the same value wrote again, the file
    // would reappear.
    std::filesystem::remove(file);
    defaults.setBool("inspector", true);
    EXPECT_FALSE(std::filesystem::exists(file));

    // A write that failed is retried by the next set, even of the same value.
    std::filesystem::remove_all(file.parent_path());
    tessavane::testing::writeFile(file.parent_path(), "a file where the folder should be");
    defaults.setText("sort", "name");
    std::filesystem::remove(file.parent_path());
    // Memory already holds "name", so comparing values alone would skip this write. The store has
    // to remember that its last save failed, and to create the folder again.
    defaults.setText("sort", "name");
    EXPECT_EQ(fileContents().value("sort", ""), "name");
}

TEST_F(PreferenceStoreTest, ConcurrentWritersLoseNothing)
{
    constexpr int threadCount = 8;
    constexpr int keysPerThread = 25;
    {
        PreferenceStore defaults(file);
        std::vector<std::thread> threads;
        for (int thread = 0; thread < threadCount; ++thread) {
            threads.emplace_back([&defaults, thread] {
                for (int key = 0; key < keysPerThread; ++key) {
                    // Keys such as "3.7" combine thread and counter, so no two threads write the
                    // same one and all 200 must survive.
                    defaults.setInteger(std::to_string(thread) + "." + std::to_string(key), key);
                    (void)defaults.integerValue(std::to_string(thread) + ".0");
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
    }
    // Checking a fresh store proves the file itself is complete. A thread that saved an older
    // snapshot last would leave keys missing here.
    const PreferenceStore reloaded(file);
    for (int thread = 0; thread < threadCount; ++thread) {
        for (int key = 0; key < keysPerThread; ++key) {
            EXPECT_EQ(reloaded.integerValue(std::to_string(thread) + "." + std::to_string(key)), key);
        }
    }
}

// Sets or unsets one environment variable for a scope and puts the former state back. It keeps
// only the pointer to the name, which must outlive the object; string literals do. Changing the
// environment can race with reads in other threads, so use it while no other thread reads
// variables.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* previous = std::getenv(name)) {
            // Copied into a string because the pointer from getenv() may become invalid once the
            // variable changes. An empty optional means the variable was not set and must be unset
            // again.
            m_previous = previous;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { m_previous ? setenv(m_name, m_previous->c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

TEST(PreferenceStoreLocationTest, LivesInTheConfigFolder)
{
    EXPECT_EQ(PreferenceStore::standard().filePath(), PreferenceStore::standardFilePath());
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", "/config/home");
        EXPECT_EQ(PreferenceStore::standardFilePath(), "/config/home/Tessavane/defaults.json");
    }
    // A relative path or an unset variable falls back to ".config" under HOME. The cast gives the
    // list one element type, since a bare nullptr would not be deduced as const char*.
    for (const char* config : {"relative/config", "", static_cast<const char*>(nullptr)}) {
        ScopedEnvironment configHome("XDG_CONFIG_HOME", config);
        ScopedEnvironment home("HOME", "/home/collector");
        EXPECT_EQ(PreferenceStore::standardFilePath(), "/home/collector/.config/Tessavane/defaults.json");
    }
}

} // namespace
} // namespace tessavane
