/*
 * Computes the hashes of the condition records, from single measurements up to whole analysis
 * results, capture sessions and stored runs. Each record feeds its fields to a HashCombiner;
 * nested records are hashed first and their finished hashes go in through addHash. The helpers at
 * the top handle optionals, lists and byte buffers, adding a flag or length so that neighbouring
 * fields keep their boundaries. Only fields that take part in a record's equality may be added, or
 * equal records could hash differently.
 */
#include "models/collection/hash_combiner.h"
#include "models/condition/card_condition_analysis_result.h"
#include "models/condition/card_condition_evidence.h"
#include "models/condition/condition_analysis_run.h"

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace tessavane {
namespace {

void addConditionRect(HashCombiner& combiner, const NormalizedRect& rect)
{
    combiner.add(rect.x).add(rect.y).add(rect.width).add(rect.height);
}

// Must stay below the plain overload: without that one in sight, the call with *rect would convert
// the rectangle back to an optional and call this function again without end.
void addConditionRect(HashCombiner& combiner, const std::optional<NormalizedRect>& rect)
{
    // The flag goes in for an absent rectangle too, so no rectangle and one of all zeros feed
    // different sequences.
    combiner.add(rect.has_value());
    if (rect) {
        addConditionRect(combiner, *rect);
    }
}

// The flag marks which of two neighbouring optionals is set. With only centering present the
// evidence feeds true, hash, false; with only backCentering it feeds false, true, hash.
template <typename Record> void addConditionRecord(HashCombiner& combiner, const std::optional<Record>& record)
{
    combiner.add(record.has_value());
    if (record) {
        combiner.addHash(record->hashValue());
    }
}

template <typename Item> void addConditionList(HashCombiner& combiner, const std::vector<Item>& items)
{
    // The length keeps adjacent lists apart. Front frames a, b and back frame c feed 2, a, b, 1,
    // c, while front frame a and back frames b, c feed 1, a, 2, b, c.
    combiner.add(items.size());
    for (const Item& item : items) {
        // The choice is made at compile time because an enum has no hashValue() member; an
        // ordinary if would not compile for a list of enums.
        if constexpr (std::is_enum_v<Item>) {
            combiner.add(item);
        } else {
            combiner.addHash(item.hashValue());
        }
    }
}

void addConditionBytes(HashCombiner& combiner, const std::vector<std::uint8_t>& bytes)
{
    // Views the bytes as characters without copying them. The explicit size keeps zero bytes
    // inside the data from ending the view, and an empty vector gives an empty view.
    combiner.add(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace

std::size_t CenteringRatios::hashValue() const
{
    return HashCombiner().add(left).add(right).add(top).add(bottom).value();
}

std::size_t CenteringEvidence::hashValue() const
{
    HashCombiner combiner;
    combiner.add(side);
    addConditionRecord(combiner, ratios);
    combiner.add(band).add(confidence).add(available).add(leftBorder).add(rightBorder).add(topBorder).add(bottomBorder);
    return combiner.value();
}

std::size_t CornerEvidence::hashValue() const
{
    HashCombiner combiner;
    combiner.add(corner).add(side).add(observation).add(severity).add(confidence);
    addConditionRect(combiner, region);
    return combiner.add(glareLimited).value();
}

std::size_t EdgeEvidence::hashValue() const
{
    HashCombiner combiner;
    combiner.add(edge).add(side).add(observation).add(severity).add(confidence);
    addConditionRect(combiner, region);
    return combiner.add(glareLimited).value();
}

std::size_t SurfaceEvidence::hashValue() const
{
    HashCombiner combiner;
    combiner.add(side).add(limited).add(glareCoverage).add(majorDefectsDetected).add(confidence);
    addConditionList(combiner, notes);
    return combiner.value();
}

std::size_t DetectedCardDefect::hashValue() const
{
    HashCombiner combiner;
    combiner.add(id).add(type).add(severity).add(confidence);
    addConditionRect(combiner, region);
    return combiner.add(side).value();
}

std::size_t ConditionObstruction::hashValue() const
{
    return HashCombiner().add(sleeveOrHolder).add(slab).add(confidence).value();
}

std::size_t ConditionImageQuality::hashValue() const
{
    HashCombiner combiner;
    combiner.add(sharpness).add(blurScore).add(brightness).add(contrast).add(glareCoverage).add(coverage);
    combiner.add(width).add(height).add(band);
    addConditionList(combiner, warnings);
    return combiner.value();
}

// The front and back optionals are added in a fixed order, and imageQuality and obstruction go in
// without a flag because they are always present.
std::size_t CardConditionEvidence::hashValue() const
{
    HashCombiner combiner;
    addConditionRecord(combiner, centering);
    addConditionRecord(combiner, backCentering);
    addConditionList(combiner, corners);
    addConditionList(combiner, edges);
    addConditionRecord(combiner, frontSurface);
    addConditionRecord(combiner, backSurface);
    addConditionList(combiner, defects);
    combiner.addHash(imageQuality.hashValue()).addHash(obstruction.hashValue());
    return combiner.add(possibleMiscut).value();
}

std::size_t SuggestedConditionRange::hashValue() const
{
    return HashCombiner().add(minimum).add(maximum).add(allowMint).value();
}

std::size_t ConditionAnalysisWeights::hashValue() const
{
    return HashCombiner().add(corners).add(edges).add(surface).add(centering).value();
}

std::size_t ConditionStageTimings::hashValue() const
{
    return HashCombiner()
        .add(normalizationMS)
        .add(centeringMS)
        .add(cornersMS)
        .add(edgesMS)
        .add(surfaceMS)
        .add(fusionMS)
        .add(totalMS)
        .value();
}

// The capture time passes through hashOf first and enters as a finished hash, as do the other
// timestamps here.
std::size_t ConditionCaptureFrame::hashValue() const
{
    HashCombiner combiner;
    addConditionBytes(combiner, originalData);
    addConditionBytes(combiner, normalizedData);
    return combiner.add(width).add(height).add(didDetectQuad).addHash(hashOf(capturedAt)).value();
}

std::size_t ConditionCaptureSession::hashValue() const
{
    HashCombiner combiner;
    combiner.add(id).add(collectionItemID);
    addConditionList(combiner, frontFrames);
    addConditionList(combiner, backFrames);
    return combiner.addHash(hashOf(createdAt)).value();
}

// The stage timings count as well, so two results with the same findings but different timings
// feed different values.
std::size_t CardConditionAnalysisResult::hashValue() const
{
    HashCombiner combiner;
    combiner.add(algorithmVersion).addHash(evidence.hashValue());
    addConditionRecord(combiner, suggested);
    combiner.add(overallConfidence).addHash(timings.hashValue());
    addConditionRecord(combiner, frontImage);
    addConditionRecord(combiner, backImage);
    return combiner.value();
}

std::size_t ConditionAnalysisRun::hashValue() const
{
    HashCombiner combiner;
    combiner.add(id).add(collectionItemID).add(algorithmVersion).add(suggestedConditionMin).add(suggestedConditionMax);
    combiner.add(overallConfidence).add(frontImageID).add(backImageID).addHash(hashOf(createdAt));
    // acceptedAt gets its flag by hand because its value needs hashOf, whereas the other optionals
    // of the run go straight to add.
    combiner.add(acceptedCondition).add(acceptedAt.has_value());
    if (acceptedAt) {
        combiner.addHash(hashOf(*acceptedAt));
    }
    return combiner.addHash(evidence.hashValue()).add(isGradedContext).value();
}

} // namespace tessavane
