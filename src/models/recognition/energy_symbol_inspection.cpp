/*
 * Hashes the debug record of a symbol inspection, frame by frame and then the flags. Each frame
 * reduces its images, measures and scores to one hash, which the outer record folds in with a
 * presence mark.
 */
#include "models/recognition/energy_symbol_inspection.h"

#include "models/recognition/footer_identity_json.h"
#include "models/recognition/recognition_record_hashing.h"

namespace tessavane {
namespace {

// The presence flag keeps the slots apart: a lone header frame adds true, its hash, false, false,
// while the same frame as title adds false, true, its hash, false.
void addInspectionFrame(HashCombiner& combiner, const std::optional<TypeSymbolInspectionFrame>& frame)
{
    combiner.add(frame.has_value());
    if (frame) {
        combiner.addHash(frame->hashValue());
    }
}

} // namespace

std::size_t TypeSymbolInspectionFrame::hashValue() const
{
    HashCombiner combiner;
    combiner.add(toString(region));
    RecognitionRecordHashing::addBytes(combiner, cropJPEG);
    RecognitionRecordHashing::addBytes(combiner, maskJPEG);
    RecognitionRecordHashing::addBytes(combiner, edgeJPEG);
    combiner.add(holeCount);
    FooterIdentityJSON::addNumber(combiner, occupancy);
    FooterIdentityJSON::addNumber(combiner, foregroundCoverage);
    // The score count goes in before the scores, so the length of the list is part of the hash and
    // an empty list still contributes.
    combiner.add(usedInteriorMask).add(topScores.size());
    for (const auto& score : topScores) {
        combiner.add(toString(score.type));
        // The order of these six parts is part of the hash.
        for (const double part :
             {score.combined, score.glyph, score.edge, score.radial, score.color, score.grayscale}) {
            FooterIdentityJSON::addNumber(combiner, part);
        }
    }
    return combiner.value();
}

std::size_t EnergySymbolInspection::hashValue() const
{
    HashCombiner combiner;
    addInspectionFrame(combiner, header);
    addInspectionFrame(combiner, title);
    addInspectionFrame(combiner, center);
    combiner.add(titleBasicOCRFound).add(titleEnergyOCRFound).add(titleGapCalculated);
    combiner.add(titleCropObtained).add(titleClassified).add(headerDetected);
    return combiner.value();
}

} // namespace tessavane
