#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tessavane::JSONCoding {

// As compactText, indented by two spaces with one member per line: the documents the program writes for people
// and other programs to read (exports, manifests).
std::string prettyText(const nlohmann::json& value);

// Counts brackets outside strings without parsing, so a hostile depth is refused before any recursion sees it. Fed
// in pieces, it reads a file of any size in bounded memory.
class NestingGauge {
public:
    explicit NestingGauge(int limit)
        : m_limit(limit)
    {
    }
    // False once the text so far nests deeper than the limit.
    bool feed(std::string_view text);

private:
    int m_limit;
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
    bool m_exceeded = false;
};

bool nestsDeeperThan(std::string_view text, int limit);
// The refusal of JSON nested deeper than the limit, the same from every reader.
std::string deeperThanMessage(int depthLimit);

} // namespace tessavane::JSONCoding
