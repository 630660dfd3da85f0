/*
 * Narrows one line of text to a stage by trying strict readings before loose ones. The folded line
 * is first compared with "basic", then numeral spellings are rewritten to digits, then spaces are
 * dropped, and last a stage word is sought inside longer text. The first reading that fits is
 * returned.
 */
#include "models/catalog/stage_parser.h"

#include "foundation/text/text_folding.h"

#include <algorithm>

namespace tessavane {

namespace {

void replaceAll(std::string& text, std::string_view target, std::string_view replacement)
{
    // The search resumes behind the inserted text, so a replacement is never scanned again.
    for (auto position = text.find(target); position != std::string::npos;
         position = text.find(target, position + replacement.size())) {
        text.replace(position, target.size(), replacement);
    }
}

std::string withoutSpaces(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// The characters that follow the leftmost "stage" whose next character is one of `allowed`, as a run.
std::optional<std::string> firstStageSuffix(const std::string& text, std::string_view allowed)
{
    constexpr std::string_view word = "stage";
    // A "stage" with no allowed character behind it is passed over: in "stage:stage2" with "12"
    // allowed, the second one gives "2".
    for (auto position = text.find(word); position != std::string::npos; position = text.find(word, position + 1)) {
        const auto start = position + word.size();
        auto end = start;
        while (end < text.size() && allowed.find(text[end]) != std::string_view::npos) {
            ++end;
        }
        if (end > start) {
            return text.substr(start, end - start);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> StageParser::parse(std::string_view text)
{
    const auto folded = Text::fold(Text::trimmed(text));
    // The whole line must be the word; spaces between its letters are tolerated.
    if (folded == "basic" || withoutSpaces(folded) == "basic") {
        return "Basic";
    }
    auto compact = folded;
    // The two-stroke forms must go first: rewriting "stage i" earlier would turn "stage ii" into
    // "stage1i", which reads as Stage 1.
    replaceAll(compact, "stage ii", "stage2");
    replaceAll(compact, "stageii", "stage2");
    replaceAll(compact, "stage i", "stage1");
    replaceAll(compact, "stage l", "stage1");
    replaceAll(compact, "stage|", "stage1");
    replaceAll(compact, "stagei", "stage1");
    compact = withoutSpaces(std::move(compact));
    if (compact == "stage1" || compact == "stagei") {
        return "Stage 1";
    }
    // Still reachable with the numeral, as "st age ii" matches no rewrite and becomes "stageii"
    // only once spaces are gone.
    if (compact == "stage2" || compact == "stageii") {
        return "Stage 2";
    }
    // Finds the stage in a longer line, such as "stage2pokemon"; of several digits the first
    // counts.
    if (const auto digit = firstStageSuffix(compact, "12")) {
        return "Stage " + digit->substr(0, 1);
    }
    if (const auto numeral = firstStageSuffix(compact, "ivx")) {
        if (*numeral == "i") {
            return "Stage 1";
        }
        if (*numeral == "ii") {
            return "Stage 2";
        }
    }
    return std::nullopt;
}

} // namespace tessavane
