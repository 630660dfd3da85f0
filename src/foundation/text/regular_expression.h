#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavane {

// An ICU regular expression over UTF-8 texts. Compiled once; a const instance may be shared between threads.
class RegularExpression {
public:
    enum class Case { sensitive, insensitive };

    // Throws std::invalid_argument when the pattern does not compile.
    explicit RegularExpression(std::string_view pattern, Case letterCase = Case::sensitive);
    ~RegularExpression();
    RegularExpression(RegularExpression&&) noexcept;
    RegularExpression& operator=(RegularExpression&&) noexcept;

    // Whether the pattern matches anywhere in the text.
    bool isFound(std::string_view text) const;
    // Whether the pattern matches the whole text.
    bool matchesWhole(std::string_view text) const;
    // The first match: element 0 is the whole match, then one element per capture group (empty when the group
    // took no part in the match).
    std::optional<std::vector<std::string>> firstMatch(std::string_view text) const;
    // Every match replaced by the template, in which "$1" names a capture group and "\$" a dollar sign.
    std::string replacingAll(std::string_view text, std::string_view replacementTemplate) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};

} // namespace tessavane
