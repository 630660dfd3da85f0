/*
 * Confines picture URLs to one configured origin and path. A URL is split into a normalised
 * origin, with lower-case scheme and host and an explicit port, and that form serves to build the
 * root, to test whether a URL lies below it and to move a URL of another origin onto it. Paths
 * that could climb out of the root are refused in all three cases. The process-wide root is built
 * once, on first use.
 */
#include "data/providers/tcgdex/client/tcgdex_asset_root.h"

#include "data/providers/tcgdex/client/tcgdex_configuration.h"
#include "data/providers/tcgdex/client/tcgdex_url.h"

#include <algorithm>
#include <charconv>

namespace tessavane {
namespace {

// A URL reduced to what the root compares: scheme and host in lower case, the port filled in. Path
// and query keep their spelling, since their case can matter to the server.
struct AssetOrigin {
    std::string scheme;
    std::string host;
    int port = 0;
    std::string path;
    std::optional<std::string> query;
};

std::string lowercasedASCII(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](char character) {
        return character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
    });
    return result;
}

// The port written after the host, the scheme's default when none is; none for anything else after the host.
std::optional<int> portOf(std::string_view authority, std::string_view scheme)
{
    std::string_view rest = authority;
    if (!rest.empty() && rest.front() == '[') {
        // "[::1]:8080" leaves ":8080". Without a closing bracket npos + 1 wraps to 0, nothing is
        // removed, and the leading "[" is refused below.
        rest.remove_prefix(std::min(rest.size(), rest.find(']') + 1));
    } else {
        rest.remove_prefix(std::min(rest.size(), rest.find(':')));
    }
    if (rest.empty() || rest == ":") {
        return scheme == "https" ? 443 : 80;
    }
    // A colon and at most five digits, enough for 65535.
    if (rest.front() != ':' || rest.size() > 6) {
        return std::nullopt;
    }
    int port = 0;
    const auto digits = rest.substr(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The end check refuses text such as "80x", where from_chars stops early but reports no error.
    if (error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

std::optional<AssetOrigin> assetOriginOf(std::string_view url)
{
    const auto parts = TCGdexURL::parse(url);
    // User information is refused here, so no root and no placed URL can carry a name or password.
    if (!parts || parts->host.empty() || parts->authority.find('@') != std::string::npos) {
        return std::nullopt;
    }
    const auto scheme = lowercasedASCII(parts->scheme);
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    const auto port = portOf(parts->authority, scheme);
    if (!port) {
        return std::nullopt;
    }
    return AssetOrigin{scheme, lowercasedASCII(parts->host), *port, parts->path, parts->query};
}

// "." and ".." segments, written plainly or percent-encoded, and backslashes could climb out of the root on the server.
bool holdsDotSegments(std::string_view path)
{
    if (path.find('\\') != std::string_view::npos) {
        return true;
    }
    std::size_t start = 0;
    // The bound includes the size itself, so the empty segment after a trailing "/" is looked at
    // too; start then passes the size and the loop ends.
    while (start <= path.size()) {
        const auto end = std::min(path.size(), path.find('/', start));
        // Splitting comes before decoding: "%2e%2e" turns into "..", and a "%2F" inside a segment
        // shows up as a slash that no plain segment can hold.
        const auto segment = TCGdexURL::percentDecoded(path.substr(start, end - start));
        if (segment == "." || segment == ".." || segment.find_first_of("/\\") != std::string::npos) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

std::optional<TCGdexAssetRoot> TCGdexAssetRoot::parse(std::string_view url)
{
    const auto origin = assetOriginOf(url);
    // The fragment is looked for in the raw text because AssetOrigin does not keep one.
    if (!origin || origin->query || url.find('#') != std::string_view::npos || holdsDotSegments(origin->path)) {
        return std::nullopt;
    }
    TCGdexAssetRoot root;
    root.m_scheme = origin->scheme;
    root.m_host = origin->host;
    root.m_port = origin->port;
    root.m_path = origin->path;
    while (!root.m_path.empty() && root.m_path.back() == '/') {
        root.m_path.pop_back();
    }
    const bool defaultPort = root.m_port == (root.m_scheme == "https" ? 443 : 80);
    // A colon in the host means an IPv6 literal, which needs its brackets back before a port can
    // follow.
    const bool literal = root.m_host.find(':') != std::string::npos;
    root.m_origin = root.m_scheme + "://" + (literal ? "[" + root.m_host + "]" : root.m_host) +
                    (defaultPort ? "" : ":" + std::to_string(root.m_port));
    root.m_text = root.m_origin + root.m_path;
    return root;
}

const TCGdexAssetRoot& TCGdexAssetRoot::current()
{
    static const TCGdexAssetRoot root = [] {
        if (auto configured = parse(TCGdexEndpointSettings::current().assetsURL)) {
            return *configured;
        }
        // The dereference relies on the public host constant forming a URL that parse accepts.
        return *parse("https://" + std::string(TCGdexEndpointSettings::publicAssetsHost));
    }();
    return root;
}

bool TCGdexAssetRoot::contains(std::string_view url) const
{
    const auto origin = assetOriginOf(url);
    if (!origin || origin->scheme != m_scheme || origin->host != m_host || origin->port != m_port ||
        holdsDotSegments(origin->path)) {
        return false;
    }
    // The added slash stops a root path "/pics" from taking in "/pics2/a"; the size test below
    // also refuses the root's own folder.
    const auto prefix = m_path + "/";
    return origin->path.size() > prefix.size() && origin->path.starts_with(prefix);
}

std::optional<std::string> TCGdexAssetRoot::placed(std::string_view url) const
{
    const auto origin = assetOriginOf(url);
    // An empty path or a bare "/" names no picture.
    if (!origin || origin->path.size() < 2 || holdsDotSegments(origin->path)) {
        return std::nullopt;
    }
    // A URL already on the root's origin is never moved: it lies below the root's path or is
    // refused.
    if (origin->scheme == m_scheme && origin->host == m_host && origin->port == m_port) {
        return contains(url) ? std::optional<std::string>(std::string(url)) : std::nullopt;
    }
    // With the root path "/pics", "/en/a" becomes "/pics/en/a", while "/pics/en/a" is not prefixed
    // a second time. A fragment is dropped, as only path and query are carried over.
    const bool belowRoot = !m_path.empty() && origin->path.starts_with(m_path + "/");
    return m_origin + (belowRoot ? "" : m_path) + origin->path + (origin->query ? "?" + *origin->query : "");
}

} // namespace tessavane
