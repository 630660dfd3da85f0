/*
 * Gives reference pictures their storage paths and failure keys, and converts picture kinds and
 * worker states to and from text. A path is built from a per-kind table entry and the entity id,
 * once the id has passed the file name check. The kind's text is also the first half of the
 * failure key, and the state's text is the end of its label key, so renaming either text changes
 * those keys as well.
 */
#include "models/catalog/reference_artwork.h"

#include "foundation/json/enum_names.h"
#include "foundation/storage/storage_path.h"

#include <utility>

namespace tessavane {
namespace {

constexpr auto kindNames = enumNames<ReferenceArtworkKind>({}, {
                                                                   {ReferenceArtworkKind::seriesLogo, "seriesLogo"},
                                                                   {ReferenceArtworkKind::setLogo, "setLogo"},
                                                                   {ReferenceArtworkKind::setSymbol, "setSymbol"},
                                                               });

// Fixed parts of a picture's path; the entity id goes between them as a folder of its own.
struct KindEntry {
    ReferenceArtworkKind kind;
    // Ends with a slash, because the id is appended to it directly.
    std::string_view folder;
    std::string_view fileName;
};

// Set logos and set symbols share one folder per set, so their file names must differ or one
// picture would overwrite the other.
constexpr std::array<KindEntry, 3> kindEntries{{
    {ReferenceArtworkKind::seriesLogo, "Images/Series/", "logo.png"},
    {ReferenceArtworkKind::setLogo, "Images/Sets/", "logo.png"},
    {ReferenceArtworkKind::setSymbol, "Images/Sets/", "symbol.png"},
}};

constexpr auto statusNames =
    enumNames<ReferenceArtworkWorkerStatus>({}, {
                                                    {ReferenceArtworkWorkerStatus::idle, "idle"},
                                                    {ReferenceArtworkWorkerStatus::preparing, "preparing"},
                                                    {ReferenceArtworkWorkerStatus::downloading, "downloading"},
                                                    {ReferenceArtworkWorkerStatus::paused, "paused"},
                                                    {ReferenceArtworkWorkerStatus::completed, "completed"},
                                                    {ReferenceArtworkWorkerStatus::offline, "offline"},
                                                    {ReferenceArtworkWorkerStatus::retrying, "retrying"},
                                                });

const KindEntry& entryOf(ReferenceArtworkKind kind)
{
    for (const auto& entry : kindEntries) {
        if (entry.kind == kind) {
            return entry;
        }
    }
    // A value outside the enum falls back to the series logo entry, in line with the fallback text
    // in toString. The first table row must therefore stay the series logo.
    return kindEntries.front();
}

} // namespace

std::string_view toString(ReferenceArtworkKind kind)
{
    return kindNames.toString(kind, "seriesLogo");
}

std::optional<ReferenceArtworkKind> referenceArtworkKindFromString(std::string_view text)
{
    return kindNames.fromString(text);
}

std::optional<std::string> referenceArtworkRelativePath(ReferenceArtworkKind kind, std::string_view entityID)
{
    // The check must come before the id is joined into the path, since an id like ".." would lead
    // out of the picture folder.
    if (!StoragePath::isSafeFileName(entityID)) {
        return std::nullopt;
    }
    const auto& entry = entryOf(kind);
    // A set logo for the id "abc" gives "Images/Sets/abc/logo.png".
    return std::string(entry.folder) + std::string(entityID) + "/" + std::string(entry.fileName);
}

std::string referenceArtworkAssetKey(ReferenceArtworkKind kind, std::string_view entityID)
{
    // The id is not checked, as the key is not a path. Kind texts hold no colon, so the first
    // colon ends the kind even if the id contains one.
    return std::string(toString(kind)) + ":" + std::string(entityID);
}

std::string_view toString(ReferenceArtworkWorkerStatus status)
{
    return statusNames.toString(status);
}

std::optional<ReferenceArtworkWorkerStatus> referenceArtworkWorkerStatusFromString(std::string_view text)
{
    return statusNames.fromString(text);
}

std::string labelKey(ReferenceArtworkWorkerStatus status)
{
    // For the paused state this gives "reference_artwork.status_paused".
    return "reference_artwork.status_" + std::string(toString(status));
}

} // namespace tessavane
