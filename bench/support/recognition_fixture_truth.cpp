/*
 * Reads a folder's truth.json into the list of faces a benchmark can run, and holds the condition
 * names that file uses. readRecognitionTruth drops entries without a usable picture or card id,
 * while a missing or malformed optional field just stays empty. The same name function serves
 * reading and display, so the two cannot drift apart.
 */
#include "foundation/logging/app_logger.h"
#include "recognition_fixture_plan.h"
#include "support/rendered_cards/card_image_degradation.h"

#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace tessavane::bench {

std::optional<std::string> fixtureReadText(const std::filesystem::path& file)
{
    // Binary mode keeps the bytes as they are, without newline translation. An empty file gives an
    // empty string, which differs from the nullopt of a file that cannot be opened.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

std::optional<RecognitionFaceCondition> fixtureConditionNamed(const std::string& name)
{
    // Searches by comparing with recognitionFaceConditionName. A new condition must be added to
    // this list as well as to that switch, or its name reads back as nullopt.
    for (const auto condition :
         {RecognitionFaceCondition::clean, RecognitionFaceCondition::degraded, RecognitionFaceCondition::photo12MPJPEG,
          RecognitionFaceCondition::photo12MPHEIC, RecognitionFaceCondition::photo1080pJPEG,
          RecognitionFaceCondition::photo1080pHEIC, RecognitionFaceCondition::harderPhoto}) {
        if (name == recognitionFaceConditionName(condition)) {
            return condition;
        }
    }
    return std::nullopt;
}

// Four [x, y] pairs of finite numbers, or nothing.
std::optional<std::array<FramePoint, 4>> fixtureTruthCorners(const nlohmann::json& entry)
{
    const auto listed = entry.find("corners");
    if (listed == entry.end() || !listed->is_array() || listed->size() != 4) {
        return std::nullopt;
    }
    std::array<FramePoint, 4> corners;
    for (std::size_t index = 0; index < 4; ++index) {
        // One bad pair discards all four corners, so a caller gets a complete outline or none.
        // Whole numbers and decimals both pass, and the listed order is kept.
        const auto& pair = (*listed)[index];
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number()) {
            return std::nullopt;
        }
        corners[index] = {pair[0].get<double>(), pair[1].get<double>()};
        if (!std::isfinite(corners[index].x) || !std::isfinite(corners[index].y)) {
            return std::nullopt;
        }
    }
    return corners;
}

} // namespace

const char* recognitionFaceConditionName(RecognitionFaceCondition condition)
{
    // These strings are matched against truth.json, so renaming one makes existing entries lose
    // their condition. The final "photo" covers values outside the cases and is not a name that
    // reads back.
    switch (condition) {
    case RecognitionFaceCondition::clean:
        return "clean";
    case RecognitionFaceCondition::degraded:
        return "degraded";
    case RecognitionFaceCondition::photo12MPJPEG:
        return "photo-12MP-jpeg";
    case RecognitionFaceCondition::photo12MPHEIC:
        return "photo-12MP-heic";
    case RecognitionFaceCondition::photo1080pJPEG:
        return "photo-1080p-jpeg";
    case RecognitionFaceCondition::photo1080pHEIC:
        return "photo-1080p-heic";
    case RecognitionFaceCondition::harderPhoto:
        return "harder-photo";
    }
    return "photo";
}

const char* recognitionFaceConditionRow(RecognitionFaceCondition condition)
{
    // Coarser than the name: the four photo sizes and formats share the row "photo", while harder
    // photos keep a row of their own.
    switch (condition) {
    case RecognitionFaceCondition::clean:
        return "clean";
    case RecognitionFaceCondition::degraded:
        return "degraded";
    case RecognitionFaceCondition::harderPhoto:
        return "harder";
    default:
        return "photo";
    }
}

std::string recognitionFamilyName(CardFamily family)
{
    return std::string(toString(family));
}

std::vector<RecognitionFace> readRecognitionTruth(const std::filesystem::path& folder)
{
    // An unreadable file, invalid JSON or a top level other than an array gives an empty list, not
    // an error, so callers cannot tell these from a truth without entries.
    std::vector<RecognitionFace> faces;
    const auto text = fixtureReadText(folder / "truth.json");
    if (!text) {
        return faces;
    }
    // With exceptions turned off, a parse failure returns a discarded value, which the array test
    // below turns away.
    const auto document = nlohmann::json::parse(*text, nullptr, false);
    if (!document.is_array()) {
        return faces;
    }
    // A value of the wrong type counts as absent: a numeric card_id drops the entry, a numeric era
    // merely leaves that field empty.
    const auto optionalText = [](const nlohmann::json& entry, const char* key) -> std::optional<std::string> {
        const auto found = entry.find(key);
        return found != entry.end() && found->is_string() ? std::optional(found->get<std::string>()) : std::nullopt;
    };
    // Passing an error code makes a missing photos folder answer false instead of throwing.
    std::error_code absent;
    const auto pictures = std::filesystem::is_directory(folder / "photos", absent) ? folder / "photos" : folder;
    for (const auto& entry : document) {
        if (!entry.is_object()) {
            continue;
        }
        const auto photo = optionalText(entry, "photo");
        const auto cardID = optionalText(entry, "card_id");
        if (!photo || !cardID) {
            continue;
        }
        // Pictures lie under photos/ when the folder has one, whether the entry names it or not, else beside the
        // truth; nothing outside that folder is read.
        const auto name = photo->starts_with("photos/") ? photo->substr(7) : *photo;
        const std::filesystem::path relative(name);
        // An absolute path would replace the folder when joined with it below. The ".." test looks
        // at the whole text, so a plain name such as "a..b.jpg" is skipped too.
        if (name.empty() || relative.is_absolute() || name.find("..") != std::string::npos) {
            continue;
        }
        const auto file = pictures / relative;
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            continue;
        }
        const auto condition = optionalText(entry, "condition");
        std::vector<std::string> traits;
        if (const auto listed = entry.find("traits"); listed != entry.end() && listed->is_array()) {
            for (const auto& trait : *listed) {
                if (trait.is_string()) {
                    traits.push_back(trait.get<std::string>());
                }
            }
        }
        // An unknown condition name leaves the field empty but keeps the face. Faces stay in the
        // order of the file.
        faces.push_back({.file = file,
                         .cardID = *cardID,
                         .condition = condition ? fixtureConditionNamed(*condition) : std::nullopt,
                         .family = optionalText(entry, "family"),
                         .era = optionalText(entry, "era"),
                         .layout = optionalText(entry, "layout"),
                         .traits = std::move(traits),
                         .corners = fixtureTruthCorners(entry)});
    }
    return faces;
}

} // namespace tessavane::bench
