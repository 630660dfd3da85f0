#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The parts of an absolute URL as written (nothing decoded), for building request URLs and reading hosts.
struct TCGdexURLParts {
    std::string scheme;
    // Everything between "//" and the path: user information, host and port.
    std::string authority;
    // Without brackets for IPv6 literals; as written, case included.
    std::string host;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

namespace TCGdexURL {

// None when the text has no scheme or no "//" authority.
std::optional<TCGdexURLParts> parse(std::string_view url);
// The text when it is an absolute URL without blanks or control characters; none otherwise.
std::optional<std::string> usableURL(const std::optional<std::string>& text);
// The percent-encoded path; empty when the text is no URL.
std::string path(std::string_view url);
// Empty when the URL has no host.
std::string host(std::string_view url);
// Every byte outside the URL path characters (unreserved, sub-delimiters, ":" and "@") as "%XX".
std::string percentEncodedPathSegment(std::string_view segment);
// Every byte outside unreserved characters, ":", "@", "/" and "?" as "%XX", so "&", "=", "+" and "#" stay data.
std::string percentEncodedQueryComponent(std::string_view component);
// "%XX" sequences decoded; a malformed sequence stays as written.
std::string percentDecoded(std::string_view text);
bool isLoopbackHost(std::string_view host);

} // namespace TCGdexURL

} // namespace tessavane
