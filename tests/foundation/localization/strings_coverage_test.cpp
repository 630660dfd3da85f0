/*
 * Compares the string keys named in the C++ sources with the English table. The table's keys give
 * the known namespaces; stringsCoverageUses then reads the sources under src, takes their literals
 * from a small lexer and keeps those that look like keys or key prefixes. The first test looks
 * these up in the table, the second finds keys written twice, and the third checks the lexer and
 * the key shape on a sample. Since keys are recognised by shape alone, the lists below hold the
 * exceptions.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {
namespace {

namespace fs = std::filesystem;

const fs::path stringsCoverageRoot = TESSAVANE_SOURCE_ROOT;

// Identifiers in the keys' dotted shape that name no text: route types, notice identifiers, object names handed to
// helpers and a user agent.
const std::set<std::string, std::less<>> stringsCoverageNonKeys{
    "app.tessavane",    "catalog.card",  "catalog.failed", "catalog.incompatible", "catalog.invalid",
    "catalog.required", "catalog.root",  "catalog.set",    "desktop.location",     "desktop.owned",
    "desktop.set",      "license.title", "more.pokemon",   "more.search",
};

// Calls whose text argument is an object name, never a key.
const std::set<std::string, std::less<>> stringsCoverageObjectNameCalls{"QStringLiteral", "QLatin1String", "QString",
                                                                        "setObjectName"};

// A file name such as "catalog.json" has the shape of a key and is told apart by its last word. A
// real key ending in one of these words would be passed over too.
const std::set<std::string, std::less<>> stringsCoverageFileExtensions{"json", "jpg",  "jpeg", "png",
                                                                       "webp", "heic", "log",  "sqlite"};

// A literal as the lexer found it, with the call around it, which later tells object names from
// keys.
struct StringsCoverageLiteral {
    // Kept as written in the source: escapes are not decoded, so a text with a backslash can never
    // have the shape of a key.
    std::string text;
    // The function whose first argument the literal is, when it is one.
    std::string call;
};

bool stringsCoverageIdentifierChar(char c)
{
    // The cast is needed because isalnum is undefined for negative values, which char can have for
    // non-ASCII bytes.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Walks back from the opening quote over spaces, an opening parenthesis, more spaces and then a
// name. For label->setObjectName("x") it gives "setObjectName"; for f(a, "x") it gives an empty
// text, since a comma stands before the literal.
std::string stringsCoverageCallBefore(std::string_view source, std::size_t quote)
{
    std::size_t at = quote;
    while (at > 0 && std::isspace(static_cast<unsigned char>(source[at - 1])) != 0) {
        --at;
    }
    if (at == 0 || source[at - 1] != '(') {
        return {};
    }
    --at;
    while (at > 0 && std::isspace(static_cast<unsigned char>(source[at - 1])) != 0) {
        --at;
    }
    const std::size_t end = at;
    while (at > 0 && stringsCoverageIdentifierChar(source[at - 1])) {
        --at;
    }
    return std::string(source.substr(at, end - at));
}

// Every ordinary string literal of a C++ source, comments, character literals and raw strings left out.
std::vector<StringsCoverageLiteral> stringsCoverageLiterals(std::string_view source)
{
    std::vector<StringsCoverageLiteral> literals;
    std::size_t index = 0;
    while (index < source.size()) {
        const char c = source[index];
        if (source.substr(index, 2) == "//") {
            // Stops at the newline, or at npos when the file ends in the comment; npos is larger
            // than any size, so it also ends the loop.
            index = source.find('\n', index);
            continue;
        }
        if (source.substr(index, 2) == "/*") {
            const auto end = source.find("*/", index + 2);
            index = end == std::string_view::npos ? end : end + 2;
            continue;
        }
        // Must come before the check for an ordinary quote, as a raw string may hold quotes and
        // backslashes of its own. The character before R has to be the end of an encoding prefix
        // or lie outside a name, or else R is merely the last letter of a longer name.
        if (c == 'R' && index + 1 < source.size() && source[index + 1] == '"' &&
            (index == 0 || !stringsCoverageIdentifierChar(source[index - 1]) || source[index - 1] == '8' ||
             source[index - 1] == 'L' || source[index - 1] == 'u' || source[index - 1] == 'U')) {
            const auto open = source.find('(', index + 2);
            if (open == std::string_view::npos) {
                break;
            }
            // The delimiter belongs to the end mark: a string opened with R"source( closes only at
            // )source", so a plain )" inside it does not end it.
            const std::string closing = ")" + std::string(source.substr(index + 2, open - index - 2)) + "\"";
            const auto end = source.find(closing, open);
            index = end == std::string_view::npos ? end : end + closing.size();
            continue;
        }
        if (c == '\'') {
            // A digit separator (1'000) follows a digit; a character literal does not.
            if (index > 0 && std::isxdigit(static_cast<unsigned char>(source[index - 1])) != 0) {
                ++index;
                continue;
            }
            ++index;
            while (index < source.size() && source[index] != '\'') {
                // A backslash takes the next character with it, so '\'' does not end at its second
                // quote. Skipping the whole literal also keeps '"' from opening a string.
                index += source[index] == '\\' ? 2 : 1;
            }
            ++index;
            continue;
        }
        if (c == '"') {
            std::string text;
            std::size_t at = index + 1;
            // Stopping at the end of the line keeps a stray quote from swallowing the rest of the
            // file.
            while (at < source.size() && source[at] != '"' && source[at] != '\n') {
                // Copies the backslash and moves on to the character after it, so an escaped quote
                // is added to the text instead of ending it.
                if (source[at] == '\\' && at + 1 < source.size()) {
                    text.push_back(source[at]);
                    ++at;
                }
                text.push_back(source[at]);
                ++at;
            }
            literals.push_back({std::move(text), stringsCoverageCallBefore(source, index)});
            index = at + 1;
            continue;
        }
        ++index;
    }
    return literals;
}

// Dotted lower-case words ("collection.result_count"); a prefix ends in "_" instead of a word.
bool stringsCoverageKeyShaped(std::string_view text)
{
    std::size_t segments = 0;
    std::size_t start = 0;
    // The "<=" lets a text ending in a dot give one more, empty segment, which is refused:
    // "decks." has 6 characters and start becomes 6. Without that dot start becomes size + 1 and
    // the loop ends.
    while (start <= text.size()) {
        const auto end = std::min(text.find('.', start), text.size());
        const auto segment = text.substr(start, end - start);
        if (segment.empty() || segment.front() < 'a' || segment.front() > 'z') {
            return false;
        }
        for (const char c : segment) {
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
                return false;
            }
        }
        ++segments;
        start = end + 1;
    }
    // A single word is no key, or ordinary lower-case words would be reported.
    return segments >= 2;
}

// Cuts at the last dot, so "pricing.build.row_missing" belongs to "pricing.build" and not to
// "pricing".
std::string stringsCoverageNamespace(std::string_view key)
{
    return std::string(key.substr(0, key.rfind('.')));
}

std::string stringsCoverageLastWord(std::string_view key)
{
    return std::string(key.substr(key.rfind('.') + 1));
}

// A plural entry counts by its "other" form alone. An empty text counts as no text.
bool stringsCoverageHasText(const nlohmann::json& entry)
{
    if (entry.is_string()) {
        return !entry.get<std::string>().empty();
    }
    if (entry.is_object()) {
        const auto other = entry.find("other");
        return other != entry.end() && other->is_string() && !other->get<std::string>().empty();
    }
    return false;
}

nlohmann::json stringsCoverageTable()
{
    // If the file cannot be read, the parser meets empty input and throws, which fails the test.
    std::ifstream file(stringsCoverageRoot / "resources/strings/en.json");
    return nlohmann::json::parse(file);
}

// The keys the sources name, with the files that name them. A key is a key-shaped literal of a namespace the table
// knows, not an object name, file name or listed identifier; a prefix literal ("card.foil_") stands for the keys
// built from it.
struct StringsCoverageUse {
    std::map<std::string, std::set<std::string>> keys;
    std::map<std::string, std::set<std::string>> prefixes;
};

StringsCoverageUse stringsCoverageUses(const std::set<std::string>& namespaces)
{
    StringsCoverageUse uses;
    for (const auto& entry : fs::recursive_directory_iterator(stringsCoverageRoot / "src")) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        std::ifstream file(entry.path());
        std::stringstream contents;
        contents << file.rdbuf();
        // Paths are given relative to the root so that the failure message reads the same wherever
        // the tree lies.
        const auto relative = fs::relative(entry.path(), stringsCoverageRoot).string();
        for (const auto& literal : stringsCoverageLiterals(contents.str())) {
            const std::string_view text = literal.text;
            // A trailing underscore makes the literal a prefix, even though it would pass as a key
            // itself. Such a literal is compared with the beginnings of keys and is not looked up
            // as a key.
            const bool prefix = text.ends_with('_') && stringsCoverageKeyShaped(std::string(text) + "x");
            // The namespace has to occur in the table already, which keeps out other dotted texts.
            // A key whose namespace the table does not know is therefore not reported. The file
            // name check is left out for prefixes, as their last word is unfinished.
            if ((!prefix && !stringsCoverageKeyShaped(text)) || !namespaces.contains(stringsCoverageNamespace(text)) ||
                stringsCoverageObjectNameCalls.contains(literal.call) || stringsCoverageNonKeys.contains(text) ||
                (!prefix && stringsCoverageFileExtensions.contains(stringsCoverageLastWord(text)))) {
                continue;
            }
            (prefix ? uses.prefixes : uses.keys)[literal.text].insert(relative);
        }
    }
    return uses;
}

std::string stringsCoverageListed(const std::map<std::string, std::set<std::string>>& keys)
{
    std::string listed;
    for (const auto& [key, files] : keys) {
        // Names one file for each key and shows further ones as "...". begin() is valid because a
        // key enters the map together with its first file.
        listed += "\n  " + key + " (" + *files.begin() + (files.size() > 1 ? ", ..." : "") + ")";
    }
    return listed;
}

TEST(StringsCoverageTest, EveryKeyTheSourcesNameHasEnglishText)
{
    const auto table = stringsCoverageTable();
    ASSERT_TRUE(table.is_object());
    std::set<std::string> namespaces;
    for (const auto& [key, entry] : table.items()) {
        namespaces.insert(stringsCoverageNamespace(key));
    }
    const auto uses = stringsCoverageUses(namespaces);
    // Keys reached only through tables and helpers are found too, or the scan looks at nothing.
    ASSERT_TRUE(uses.keys.contains("intelligence.section_overview"));
    ASSERT_TRUE(uses.prefixes.contains("card.foil_"));

    std::map<std::string, std::set<std::string>> missing;
    // An entry without usable text is reported just like one that is absent.
    for (const auto& [key, files] : uses.keys) {
        const auto entry = table.find(key);
        if (entry == table.end() || !stringsCoverageHasText(*entry)) {
            missing[key] = files;
        }
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys have no English text:" << stringsCoverageListed(missing);

    std::map<std::string, std::set<std::string>> unmatchedPrefixes;
    // The rest of such a key is added at run time, so the scan can ask only that some key begins
    // with the prefix, not that each possible key exists.
    for (const auto& [prefix, files] : uses.prefixes) {
        const bool matched = std::any_of(table.items().begin(), table.items().end(),
                                         [&](const auto& item) { return item.key().starts_with(prefix); });
        if (!matched) {
            unmatchedPrefixes[prefix] = files;
        }
    }
    EXPECT_TRUE(unmatchedPrefixes.empty())
        << "prefixes no key begins with:" << stringsCoverageListed(unmatchedPrefixes);
}

// A key written twice keeps only one of its texts, silently: two branches that each add a key meet this way.
TEST(StringsCoverageTest, EveryKeyIsWrittenOnce)
{
    std::ifstream file(stringsCoverageRoot / "resources/strings/en.json");
    std::map<std::string, int> written;
    // Counts during parsing, because the finished object holds a repeated key just once. Depth 1
    // is the outermost object; the "one" and "other" of plural entries lie deeper and would
    // otherwise look repeated. Returning true keeps the parser going through all of the input.
    nlohmann::json::parse(file, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (depth == 1 && event == nlohmann::json::parse_event_t::key) {
            ++written[parsed.get<std::string>()];
        }
        return true;
    });
    std::vector<std::string> repeated;
    for (const auto& [key, count] : written) {
        if (count > 1) {
            repeated.push_back(key);
        }
    }
    EXPECT_TRUE(repeated.empty()) << "written more than once: " << ::testing::PrintToString(repeated);
}

TEST(StringsCoverageTest, TheScanSeesKeysButNotObjectNamesCommentsOrRawStrings)
{
    // The outer delimiter "source" lets the sample hold a raw string of its own. The sample also
    // has a quote as a character literal and digit separators, either of which could throw the
    // lexer off.
    const auto literals = stringsCoverageLiterals(R"source(
        // localizedText("comment.key")
        /* "block.key" */
        label->setText(localizedText("pricing.tab_priced"));
        label->setObjectName(QStringLiteral("pricing.root"));
        const char c = '"'; const auto big = 1'000'000;
        const auto raw = R"(raw.key)";
        stat("intelligence.sets_one_card", count);
    )source");
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& literal : literals) {
        found.emplace_back(literal.text, literal.call);
    }
    // The object name is still in the result, marked with its innermost call, QStringLiteral.
    // Dropping it is left to stringsCoverageUses.
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{{"pricing.tab_priced", "localizedText"},
                                                                       {"pricing.root", "QStringLiteral"},
                                                                       {"intelligence.sets_one_card", "stat"}}));
    EXPECT_TRUE(stringsCoverageKeyShaped("pricing.build.row_missing"));
    // These fail for a single word, capitals, an empty segment, a segment starting with a digit,
    // or a space.
    for (const char* notAKey : {"pricing", "Pricing.tab", "pricing..tab", "pricing.Tab", "1.5", "pricing tab"}) {
        EXPECT_FALSE(stringsCoverageKeyShaped(notAKey)) << notAKey;
    }
}

} // namespace
} // namespace tessavane
