#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane::URLReference {

// An absolute URL (one with a scheme) in its normalised text form; none for a relative reference or text that
// does not parse.
std::optional<std::string> absolute(std::string_view text);
// The reference resolved against an absolute base URL under RFC 3986 ("pkg/a.zip" beside
// "https://h/channel/stable.json" gives "https://h/channel/pkg/a.zip"). A reference with its own scheme comes back
// normalised. None when either does not parse.
std::optional<std::string> resolve(std::string_view base, std::string_view reference);
// A file name or relative path made into a reference of one path: characters a path cannot carry are
// percent-encoded, "/" is kept.
std::string pathReference(std::string_view relativePath);
// Lower-case scheme of an absolute URL.
std::optional<std::string> scheme(std::string_view url);
// Lower-case host of an absolute URL, without brackets for an IPv6 address; empty when it has none.
std::optional<std::string> host(std::string_view url);
// The path of an absolute URL as written, without query or fragment ("/" when it names none).
std::optional<std::string> path(std::string_view url);
// localhost, 127.0.0.0/8 and ::1.
bool isLoopbackHost(std::string_view host);
// The local path of a file URL, percent-decoded; none for any other URL or a file URL naming another host.
std::optional<std::filesystem::path> filePath(std::string_view url);

} // namespace tessavane::URLReference
