#include "services/install/desktop_install_version_snapshot.h"

#include "foundation/files/file_contents.h"
#include "foundation/text/text_folding.h"

#include <fstream>
#include <sstream>
#include <sys/utsname.h>
#include <vector>

namespace tessavane {
namespace {

std::string orZero(std::optional<std::string_view> text)
{
    std::string trimmed = text ? Text::trimmed(*text) : std::string();
    return trimmed.empty() ? "0" : trimmed;
}

// Up to three dot-separated decimal numbers at the start of `text`; empty when it does not start with a digit.
std::vector<unsigned long> leadingNumbers(std::string_view text)
{
    std::vector<unsigned long> numbers;
    std::size_t at = 0;
    while (numbers.size() < 3 && at < text.size() && text[at] >= '0' && text[at] <= '9') {
        unsigned long value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + static_cast<unsigned long>(text[at] - '0');
            if (value > 999'999'999UL) {
                return {};
            }
            ++at;
        }
        numbers.push_back(value);
        if (at + 1 < text.size() && text[at] == '.') {
            ++at;
        } else {
            break;
        }
    }
    return numbers;
}

std::optional<std::string> threeNumbers(std::string_view text)
{
    std::vector<unsigned long> numbers = leadingNumbers(text);
    if (numbers.empty()) {
        return std::nullopt;
    }
    numbers.resize(3, 0);
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]);
}

std::optional<std::string> versionID(std::string_view osRelease)
{
    std::istringstream lines{std::string(osRelease)};
    std::string line;
    while (std::getline(lines, line)) {
        static constexpr std::string_view prefix = "VERSION_ID=";
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        std::string value = Text::trimmed(std::string_view(line).substr(prefix.size()));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return std::nullopt;
}

std::optional<std::string> readOSRelease()
{
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (auto contents = readFileContents(path)) {
            return contents;
        }
    }
    return std::nullopt;
}

} // namespace

std::string DesktopInstallVersionSnapshot::operatingSystemVersion(std::optional<std::string_view> osRelease,
                                                                  std::string_view kernelRelease)
{
    if (osRelease) {
        if (const auto id = versionID(*osRelease)) {
            if (auto version = threeNumbers(*id)) {
                return *version;
            }
        }
    }
    return threeNumbers(kernelRelease).value_or("0.0.0");
}

DesktopInstallVersionSnapshot DesktopInstallVersionSnapshot::current(std::optional<std::string_view> appVersion,
                                                                     std::optional<std::string_view> buildNumber)
{
    utsname system{};
    const std::string kernel = uname(&system) == 0 ? std::string(system.release) : std::string();
    const std::optional<std::string> osRelease = readOSRelease();
    return {orZero(appVersion), orZero(buildNumber),
            operatingSystemVersion(osRelease ? std::optional<std::string_view>(*osRelease) : std::nullopt, kernel)};
}

} // namespace tessavane
