#include "domain/models/catalog/reference_artwork.h"

#include "foundation/storage/storage_path.h"

#include <utility>

namespace tessavane {
namespace {

struct KindEntry {
    ReferenceArtworkKind kind;
    std::string_view name;
    std::string_view folder;
    std::string_view fileName;
};

constexpr std::array<KindEntry, 3> kindEntries{{
    {ReferenceArtworkKind::seriesLogo, "seriesLogo", "Images/Series/", "logo.png"},
    {ReferenceArtworkKind::setLogo, "setLogo", "Images/Sets/", "logo.png"},
    {ReferenceArtworkKind::setSymbol, "setSymbol", "Images/Sets/", "symbol.png"},
}};

constexpr std::array<std::pair<ReferenceArtworkWorkerStatus, std::string_view>, 7> statusNames{{
    {ReferenceArtworkWorkerStatus::idle, "idle"},
    {ReferenceArtworkWorkerStatus::preparing, "preparing"},
    {ReferenceArtworkWorkerStatus::downloading, "downloading"},
    {ReferenceArtworkWorkerStatus::paused, "paused"},
    {ReferenceArtworkWorkerStatus::completed, "completed"},
    {ReferenceArtworkWorkerStatus::offline, "offline"},
    {ReferenceArtworkWorkerStatus::retrying, "retrying"},
}};

const KindEntry& entryOf(ReferenceArtworkKind kind)
{
    for (const auto& entry : kindEntries) {
        if (entry.kind == kind) {
            return entry;
        }
    }
    return kindEntries.front();
}

} // namespace

std::string_view toString(ReferenceArtworkKind kind)
{
    return entryOf(kind).name;
}

std::optional<ReferenceArtworkKind> referenceArtworkKindFromString(std::string_view text)
{
    for (const auto& entry : kindEntries) {
        if (entry.name == text) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

std::optional<std::string> referenceArtworkRelativePath(ReferenceArtworkKind kind, std::string_view entityID)
{
    if (!StoragePath::isSafeIdentifier(entityID)) {
        return std::nullopt;
    }
    const auto& entry = entryOf(kind);
    return std::string(entry.folder) + std::string(entityID) + "/" + std::string(entry.fileName);
}

std::string referenceArtworkAssetKey(ReferenceArtworkKind kind, std::string_view entityID)
{
    return std::string(toString(kind)) + ":" + std::string(entityID);
}

std::string_view toString(ReferenceArtworkWorkerStatus status)
{
    for (const auto& [candidate, name] : statusNames) {
        if (candidate == status) {
            return name;
        }
    }
    return {};
}

std::optional<ReferenceArtworkWorkerStatus> referenceArtworkWorkerStatusFromString(std::string_view text)
{
    for (const auto& [status, name] : statusNames) {
        if (name == text) {
            return status;
        }
    }
    return std::nullopt;
}

std::string labelKey(ReferenceArtworkWorkerStatus status)
{
    return "reference_artwork.status_" + std::string(toString(status));
}

} // namespace tessavane
