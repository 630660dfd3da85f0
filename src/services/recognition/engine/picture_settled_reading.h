#pragma once

#include "data/stores/artwork/artwork_store.h"
#include "services/images/codec/image_bitmap.h"
#include "services/recognition/visual/image_similarity_provider.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessavane {

class VisualCardIndex;

// What the printings a reading leaves open must hold for the scan's picture to settle it.
struct ReadingLeftOpen {
    std::string name;
    std::optional<std::string> number;
    std::optional<std::string> total;
    // The sets the footer named; none when it named none.
    std::vector<std::string> sets;
};

// Whether the scan's picture settles a reading its text leaves open. The printings the reading leaves open bear the
// name read and carry the number, total and set read, where read; when every one of them has a picture, and the
// scan's is close to one and far from all the others, that printing is the card, and reading on could only confirm
// it. A printing without a picture could be the card, so then nothing is settled.
class PictureSettledReading {
public:
    PictureSettledReading(VisualCardIndex& index, const ImageSimilarityProvider& similarity,
                          std::span<const std::uint8_t> normalizedPicture);

    bool settles(const ReadingLeftOpen& reading);

    // The scan's picture decoded and its print, once a check needed them.
    const SharedImageBitmap& picture() const { return m_decoded; }
    const std::optional<ImageFeatureVector>& scanPrint() const { return m_print; }

private:
    struct Printing {
        ArtworkStore::NamedCard card;
        // How like the scan its picture is; none without a picture.
        std::optional<double> similarity;
    };

    const std::vector<Printing>& printingsNamed(const std::string& name);
    const ImageFeatureVector* madePrint();

    VisualCardIndex& m_index;
    const ImageSimilarityProvider& m_similarity;
    std::span<const std::uint8_t> m_picture;
    bool m_printTried = false;
    SharedImageBitmap m_decoded;
    std::optional<ImageFeatureVector> m_print;
    std::unordered_map<std::string, std::vector<Printing>> m_named;
};

} // namespace tessavane
