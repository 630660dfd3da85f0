/*
 * Decides whether the scan's picture alone can single out one printing among those that the read
 * text leaves open. A check fetches the printings of the name read, drops those that contradict
 * the number, total or set, and compares the best similarity with the runner-up. The scan's print
 * and the printings of each name are kept in the object, so repeated checks on one scan reuse
 * them.
 */
#include "services/recognition/engine/picture_settled_reading.h"

#include "models/catalog/collector_number_parser.h"
#include "models/catalog/text_normalizer.h"
#include "services/images/codec/platform_image_codec.h"
#include "services/recognition/visual/visual_card_index.h"
#include "services/recognition/visual/visual_match_thresholds.h"

#include <algorithm>
#include <unordered_map>

namespace tessavane {
namespace {

// How far the picture's printing must lie ahead of every other open printing: reprints of one artwork lie closer.
constexpr double pictureSettledLead = 0.1;

// A missing number and a missing total count differently: with a number read, a card without one
// is ruled out, but with a total read, a card without one stays open and can still block or win
// the decision.
bool pictureSettledAllows(const ReadingLeftOpen& reading, const ArtworkStore::NamedCard& card)
{
    if (!reading.sets.empty() && std::ranges::find(reading.sets, card.setID) == reading.sets.end()) {
        return false;
    }
    const auto& number = card.collectorNumber;
    if (reading.number && (!number || !CollectorNumberParser::numbersMatch(*reading.number, *number))) {
        return false;
    }
    return !reading.total || !card.setTotal || CollectorNumberParser::totalsMatch(*reading.total, *card.setTotal);
}

} // namespace

PictureSettledReading::PictureSettledReading(VisualCardIndex& index, const ImageSimilarityProvider& similarity,
                                             std::span<const std::uint8_t> normalizedPicture)
    : m_index(index)
    , m_similarity(similarity)
    , m_picture(normalizedPicture)
{
}

const ImageFeatureVector* PictureSettledReading::madePrint()
{
    // The flag is set before the attempt, so a picture that cannot be decoded or measured is not
    // tried again. A failure means no print rather than an exception, though the decoded picture
    // may remain.
    if (!m_printTried) {
        m_printTried = true;
        try {
            m_decoded = PlatformImageCodec::orientedImage(m_picture);
            if (m_decoded) {
                m_print = m_similarity.feature(*m_decoded);
            }
        } catch (...) {
            m_print.reset();
        }
    }
    return m_print ? &*m_print : nullptr;
}

const std::vector<PictureSettledReading::Printing>& PictureSettledReading::printingsNamed(const std::string& name)
{
    const auto key = TextNormalizer::folded(name);
    if (const auto found = m_named.find(key); found != m_named.end()) {
        return found->second;
    }
    // References into an unordered_map survive later insertions, so the returned list stays valid
    // when other names are added.
    auto& printings = m_named[key];
    // The print is handed over as a function, so the index can ask for it when it needs it.
    const auto named = m_index.namedPrintings([this] { return madePrint(); }, name);
    if (named.pictured.empty()) {
        // Every open printing would lack a picture: nothing the rows say could settle the reading.
        return printings;
    }
    std::unordered_map<std::string, double> similarity;
    for (const auto& neighbor : named.pictured) {
        similarity.emplace(neighbor.card.rawValue(), neighbor.similarity);
    }
    for (const auto& card : named.printings) {
        const auto pictured = similarity.find(card.id.rawValue());
        printings.push_back(
            {.card = card,
             .similarity = pictured == similarity.end() ? std::nullopt : std::optional<double>(pictured->second)});
    }
    return printings;
}

bool PictureSettledReading::settles(const ReadingLeftOpen& reading)
{
    double best = -1;
    double second = -1;
    bool anyOpen = false;
    for (const auto& printing : printingsNamed(reading.name)) {
        if (!pictureSettledAllows(reading, printing.card)) {
            continue;
        }
        // Printings already ruled out were skipped above, so one of those without a picture does
        // not block the decision.
        if (!printing.similarity) {
            return false;
        }
        anyOpen = true;
        // The runner-up must be updated before the best. Similarities 0.95, 0.80 and 0.97 leave
        // 0.97 and 0.95, a lead of 0.02, which settles nothing.
        second = std::max(second, std::min(best, *printing.similarity));
        best = std::max(best, *printing.similarity);
    }
    // A lone open printing leaves the runner-up at -1, which counts as 0 so that it cannot inflate
    // the lead.
    return anyOpen && best >= VisualMatchThresholds::visualStrong && best - std::max(second, 0.0) >= pictureSettledLead;
}

} // namespace tessavane
