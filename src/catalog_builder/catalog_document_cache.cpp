/*
 * Maps a document's URL to a file below the cache folder and reads or replaces that file. Reading
 * and writing both go through relativePath, so changing the mapping makes documents already kept
 * unfindable.
 */
#include "catalog_builder/catalog_document_cache.h"

#include "data/providers/tcgdex/client/tcgdex_url.h"
#include "foundation/files/atomic_file.h"
#include "foundation/files/file_contents.h"

#include <stdexcept>

namespace tessavane {

CatalogDocumentCache::CatalogDocumentCache(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

std::filesystem::path CatalogDocumentCache::relativePath(std::string_view url)
{
    const auto fullPath = TCGdexURL::path(url);
    // A view into fullPath, which therefore has to outlive the loop below.
    std::string_view path = fullPath;
    if (path.empty() || path.front() != '/') {
        throw std::invalid_argument("no path to keep a document under: " + std::string(url));
    }
    path.remove_prefix(1);
    std::filesystem::path relative;
    // "/v2/en/cards/sv1-1" passes through the folders v2, en and cards, then returns at the last
    // segment with "sv1-1.json".
    while (true) {
        const auto end = path.find('/');
        const auto segment = path.substr(0, end);
        // A ".." would lead out of the cache folder. A trailing slash leaves an empty last
        // segment, so "/v2/en/" is refused as well.
        if (segment.empty() || segment == "." || segment == "..") {
            throw std::invalid_argument("unusable path to keep a document under: " + std::string(url));
        }
        if (end == std::string_view::npos) {
            // A suffix keeps a document apart from the folder of the documents below it ("sets" and "sets/sv1").
            return relative / (std::string(segment) + ".json");
        }
        relative /= std::string(segment);
        path.remove_prefix(end + 1);
    }
}

std::optional<std::string> CatalogDocumentCache::read(std::string_view url) const
{
    const auto path = m_folder / relativePath(url);
    std::error_code error;
    // With the error code, a path that cannot be examined counts as not kept instead of throwing;
    // an unusable URL has already thrown above.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return readFileContents(path);
}

void CatalogDocumentCache::write(std::string_view url, std::string_view bytes) const
{
    AtomicFile::replace(m_folder / relativePath(url), bytes);
}

} // namespace tessavane
