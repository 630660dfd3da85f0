#include "domain/models/recognition/recognition_status.h"

#include <array>
#include <utility>

namespace tessavane {
namespace {

constexpr std::array<std::pair<RecognitionStatus, std::string_view>, 7> texts{{
    {RecognitionStatus::processing, "processing"},
    {RecognitionStatus::identified, "identified"},
    {RecognitionStatus::confirmed, "confirmed"},
    {RecognitionStatus::rejected, "rejected"},
    {RecognitionStatus::pendingEnrichment, "pendingEnrichment"},
    {RecognitionStatus::unidentified, "unidentified"},
    {RecognitionStatus::cancelled, "cancelled"},
}};

} // namespace

std::string_view toString(RecognitionStatus value)
{
    for (const auto& [status, text] : texts) {
        if (status == value) {
            return text;
        }
    }
    return "identified";
}

std::optional<RecognitionStatus> recognitionStatusFromString(std::string_view text)
{
    for (const auto& [status, name] : texts) {
        if (name == text) {
            return status;
        }
    }
    return std::nullopt;
}

} // namespace tessavane
