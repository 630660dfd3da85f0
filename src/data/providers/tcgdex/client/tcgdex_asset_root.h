#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// Where every picture is fetched from: the origin (scheme, host, port) and path of the configured picture host.
// Catalog packages record absolute picture URLs of whatever host they were built against; each is placed on this
// root, so pictures come from the configured host alone.
class TCGdexAssetRoot {
public:
    // None unless the URL is http or https with a host, and without user information, query or fragment.
    static std::optional<TCGdexAssetRoot> parse(std::string_view url);
    // "TESSAVANE_TCGDEX_ASSETS_URL" when acceptable, else the public picture host.
    static const TCGdexAssetRoot& current();

    // Same scheme, host (ASCII case ignored) and port (the scheme's default made explicit), and a path below the
    // root's path without dot segments.
    bool contains(std::string_view url) const;
    // The URL on this root: one of another origin keeps its path (below the root's path, which is put in front
    // unless the path already begins with it) and its query. None for a URL that is not http(s) with a host, whose
    // path holds dot segments, or of this origin outside the root's path.
    std::optional<std::string> placed(std::string_view url) const;
    // Scheme, authority and path, without a trailing "/".
    const std::string& text() const { return m_text; }

private:
    std::string m_scheme;
    std::string m_host;
    int m_port = 0;
    // Empty, or "/" followed by the path without a trailing "/".
    std::string m_path;
    // Scheme and authority, the port only when it is not the scheme's default.
    std::string m_origin;
    std::string m_text;
};

} // namespace tessavane
