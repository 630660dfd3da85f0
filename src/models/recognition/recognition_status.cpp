/*
 * Converts a scan's status to its stored text and back through one constant table, so writing and
 * reading cannot drift apart.
 */
#include "models/recognition/recognition_status.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

// Texts repeat the enumerator names exactly. Changing one would leave earlier stored values
// without a match, and recognitionStatusFromString would return an empty optional for them.
constexpr auto recognitionStatusTexts =
    enumNames<RecognitionStatus>({}, {
                                         {RecognitionStatus::processing, "processing"},
                                         {RecognitionStatus::identified, "identified"},
                                         {RecognitionStatus::confirmed, "confirmed"},
                                         {RecognitionStatus::rejected, "rejected"},
                                         {RecognitionStatus::pendingEnrichment, "pendingEnrichment"},
                                         {RecognitionStatus::unidentified, "unidentified"},
                                         {RecognitionStatus::cancelled, "cancelled"},
                                     });

} // namespace

std::string_view toString(RecognitionStatus value)
{
    // The second argument is itself one of the stored names, so it can be read back as a status.
    return recognitionStatusTexts.toString(value, "identified");
}

std::optional<RecognitionStatus> recognitionStatusFromString(std::string_view text)
{
    return recognitionStatusTexts.fromString(text);
}

} // namespace tessavane
