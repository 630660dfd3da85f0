#include "foundation/network/url_reference.h"

#include "foundation/text/percent_encoding.h"

#include <algorithm>
#include <cctype>
#include <curl/curl.h>
#include <memory>

namespace tessavane::URLReference {

namespace {

struct urlReferenceURLHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using URLHandle = std::unique_ptr<CURLU, urlReferenceURLHandleDeleter>;

constexpr unsigned int parseFlags = CURLU_NON_SUPPORT_SCHEME;

URLHandle parsed(std::string_view text)
{
    // Text with an embedded NUL cannot be handed over whole.
    if (text.empty() || text.find('\0') != std::string_view::npos) {
        return nullptr;
    }
    URLHandle handle(curl_url());
    if (!handle) {
        return nullptr;
    }
    const std::string copy(text);
    if (curl_url_set(handle.get(), CURLUPART_URL, copy.c_str(), parseFlags) != CURLUE_OK) {
        return nullptr;
    }
    return handle;
}

std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned int flags = 0)
{
    char* value = nullptr;
    if (curl_url_get(handle, which, &value, flags) != CURLUE_OK || !value) {
        return std::nullopt;
    }
    std::string text(value);
    curl_free(value);
    return text;
}

std::string urlReferenceLowercased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return text;
}

} // namespace

std::optional<std::string> absolute(std::string_view text)
{
    const auto handle = parsed(text);
    return handle ? part(handle.get(), CURLUPART_URL) : std::nullopt;
}

std::optional<std::string> resolve(std::string_view base, std::string_view reference)
{
    const auto handle = parsed(base);
    if (!handle || reference.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string copy(reference);
    if (curl_url_set(handle.get(), CURLUPART_URL, copy.c_str(), parseFlags) != CURLUE_OK) {
        return std::nullopt;
    }
    return part(handle.get(), CURLUPART_URL);
}

std::string pathReference(std::string_view relativePath)
{
    // A first segment with a ":" would read as a scheme.
    return "./" + PercentEncoding::encoded(relativePath, "-._~!$&'()*+,;=:@/");
}

std::optional<std::string> scheme(std::string_view url)
{
    const auto handle = parsed(url);
    if (!handle) {
        return std::nullopt;
    }
    const auto value = part(handle.get(), CURLUPART_SCHEME);
    return value ? std::optional(urlReferenceLowercased(*value)) : std::nullopt;
}

std::optional<std::string> host(std::string_view url)
{
    const auto handle = parsed(url);
    if (!handle) {
        return std::nullopt;
    }
    auto value = part(handle.get(), CURLUPART_HOST);
    if (!value) {
        return std::string();
    }
    auto text = urlReferenceLowercased(*value);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

std::optional<std::string> path(std::string_view url)
{
    const auto handle = parsed(url);
    if (!handle) {
        return std::nullopt;
    }
    return part(handle.get(), CURLUPART_PATH).value_or("/");
}

bool isLoopbackHost(std::string_view host)
{
    if (host == "localhost" || host == "::1") {
        return true;
    }
    // 127.0.0.0/8 written as four decimal parts.
    if (host.substr(0, 4) != "127.") {
        return false;
    }
    int parts = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        const auto end = std::min(host.find('.', start), host.size());
        const auto piece = host.substr(start, end - start);
        if (piece.empty() || piece.size() > 3 ||
            !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(std::string(piece)) > 255) {
            return false;
        }
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

std::optional<std::filesystem::path> filePath(std::string_view url)
{
    const auto handle = parsed(url);
    if (!handle) {
        return std::nullopt;
    }
    const auto urlScheme = part(handle.get(), CURLUPART_SCHEME);
    if (!urlScheme || urlReferenceLowercased(*urlScheme) != "file") {
        return std::nullopt;
    }
    const auto urlHost = part(handle.get(), CURLUPART_HOST);
    if (urlHost && !urlHost->empty() && urlReferenceLowercased(*urlHost) != "localhost") {
        return std::nullopt;
    }
    const auto path = part(handle.get(), CURLUPART_PATH, CURLU_URLDECODE);
    if (!path || path->empty() || path->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return std::filesystem::path(*path);
}

} // namespace tessavane::URLReference
