#pragma once

#include "foundation/ids/typed_id.h"
#include "models/catalog_ingest/catalog_ingest_card.h"
#include "support/rendered_cards/rendered_card_design.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace tessavane::bench {

// One catalog printing and the face its artwork shows.
struct RecognitionArtworkCard {
    CardID id;
    RenderedCardDesign design;
};

// What installing the artwork made.
struct RecognitionArtworkInstall {
    std::size_t cards = 0;
    // Whole-card prints in the store after the index step.
    std::int64_t prints = 0;
    double buildSeconds = 0;
    // Reads the storage refused while the index step ran.
    std::uint64_t refusedReads = 0;
};

// The face a catalog record describes: its name, kind, type, hit points, stage and moves, with artwork, layout and
// illustrator of the seed's own where the record is silent. The identity line (number, total, set code, mark) is the
// caller's to print as the card's set prints it.
RenderedCardDesign recognitionArtworkFace(const CatalogIngestCard& record, RenderedCardFooterEra era,
                                          std::uint64_t seed);

// Writes every card's artwork where the application keeps downloaded artwork ("Images/Cards/<id>/large.webp" below
// `root`, whose catalog.sqlite lists the cards), then runs the application's index step, which registers the files
// and makes their prints. The pictures are drawn on a few threads; the index step runs as the application runs it.
RecognitionArtworkInstall installRecognitionArtwork(const std::filesystem::path& root,
                                                    const std::vector<RecognitionArtworkCard>& cards);
// The two halves: the pictures written, and the index step over what lies below `root`.
void drawRecognitionArtwork(const std::filesystem::path& root, const std::vector<RecognitionArtworkCard>& cards);
RecognitionArtworkInstall indexRecognitionArtwork(const std::filesystem::path& root);

// What the install into `root` made, once it completed; none before (its stamp "artwork.done" is written last).
std::optional<RecognitionArtworkInstall> readRecognitionArtworkStamp(const std::filesystem::path& root);
void writeRecognitionArtworkStamp(const std::filesystem::path& root, const RecognitionArtworkInstall& install);

// Runs `work(index)` for every index on a few threads; drawing the fixture is not what the benchmark measures.
void recognitionFixtureParallel(std::size_t count, const std::function<void(std::size_t)>& work);

} // namespace tessavane::bench
