#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessavane {

// The fetched API documents of a builder's output folder, one file per URL path ("/v2/en/cards/sv1-1" is kept as
// "v2/en/cards/sv1-1.json"), each written by one atomic replace, so a cut-short run leaves only whole documents.
class CatalogDocumentCache {
public:
    explicit CatalogDocumentCache(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return m_folder; }
    // None when the document was never kept.
    std::optional<std::string> read(std::string_view url) const;
    void write(std::string_view url, std::string_view bytes) const;

    // The file of a URL below the cache folder. The path's segments stay as the URL writes them (percent escapes
    // included); a URL without a path, or with an empty, "." or ".." segment, throws std::invalid_argument.
    static std::filesystem::path relativePath(std::string_view url);

private:
    std::filesystem::path m_folder;
};

} // namespace tessavane
