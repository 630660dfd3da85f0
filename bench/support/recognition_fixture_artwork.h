#pragma once

#include "foundation/ids/typed_id.h"
#include "support/rendered_cards/rendered_card_design.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// Writes every card's artwork where the application keeps downloaded artwork ("Images/Cards/<id>/large.webp" below
// `root`, whose catalog.sqlite lists the cards), then runs the application's index step, which registers the files
// and makes their prints. The pictures are drawn on a few threads; the index step runs as the application runs it.
RecognitionArtworkInstall installRecognitionArtwork(const std::filesystem::path& root,
                                                    const std::vector<RecognitionArtworkCard>& cards);

// Runs `work(index)` for every index on a few threads; drawing the fixture is not what the benchmark measures.
void recognitionFixtureParallel(std::size_t count, const std::function<void(std::size_t)>& work);

} // namespace tessavane::bench
