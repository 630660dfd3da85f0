#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane::LicenseDocument {

// Reads a resource by its path, or gives none when the resource does not exist.
using ResourceLookup = std::function<std::optional<std::string>(std::string_view path)>;

inline constexpr std::string_view resourceFolder = "app/license";
inline constexpr std::string_view resourceName = "EndUserAgreement.txt";

// The first candidate that exists and is valid UTF-8 ("<folder>/<name>", then "<folder>/Legal/<name>"), with
// its line endings made "\n" and a final line feed; the empty text when none can be read.
std::string read(const ResourceLookup& lookup);

// Line endings as "\n" and a final line feed, so copies of one text hash alike.
std::string normalizeLineEndings(std::string_view text);

// The agreement shipped inside the application, read once per process.
const std::string& mainText();

// Whether the shipped agreement can be shown and accepted.
bool isAvailable();
bool isAvailable(const ResourceLookup& lookup);

// Where the shipped text is read from; the application installs its embedded resources at start.
void setMainResourceLookup(ResourceLookup lookup);
// Another resource shipped beside the agreement (such as "app/manifest.json"), through the same lookup.
std::optional<std::string> mainResource(std::string_view path);

} // namespace tessavane::LicenseDocument
