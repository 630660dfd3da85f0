/*
 * Ties each recognition status to its text in one table, read by value in toString and by text in
 * recognitionStatusFromString.
 */
#include "domain/models/recognition/recognition_status.h"

#include "foundation/json/enum_names.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr auto texts = enumNames<RecognitionStatus>({}, {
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
    // A value without a row is written as "identified", which reads back as a real status, so give
    // each new enumerator a row above or it will silently turn into another one.
    return texts.toString(value, "identified");
}

std::optional<RecognitionStatus> recognitionStatusFromString(std::string_view text)
{
    // Text that names no status gives an empty optional and not "identified"; the choice of a
    // default is left to the caller.
    return texts.fromString(text);
}

} // namespace tessavane
