#pragma once

#include "recognition_fixture_artwork.h"

#include <filesystem>

// A catalog the application installed, as a collector's ends up once every picture is downloaded: each card the
// artwork download would fetch gets a face drawn from its catalog row (name, kind, moves, and its identity line as
// its set prints it), written where downloads go and printed by the application's own index step. The faces are not
// the cards' real pictures; they give the visual step a picture for every printing, as a collector's catalog has.
namespace tessavane::bench {

struct InstalledCatalogArtwork {
    // The catalog database "catalog.sqlite" and its Images folder.
    std::filesystem::path storageRoot;
    RecognitionArtworkInstall install;
};

// Made once (drawing and printing 23,546 cards takes about half an hour) into a folder under the temporary directory
// named after what the faces are drawn from, and reused after; a catalog installed again with the same cards only
// gets its prints made again. `catalogFile` itself is only read.
InstalledCatalogArtwork installedCatalogArtwork(const std::filesystem::path& catalogFile);

// A page-by-page copy through SQLite itself: a plain file copy would miss what the write-ahead log still holds.
// Throws std::runtime_error with SQLite's message when either side cannot be opened or the copy fails.
void backUpCatalog(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace tessavane::bench
