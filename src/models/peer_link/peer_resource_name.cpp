/*
 * Builds and recognises the file names under which resources travel, and gives the size limit of
 * each kind. One table drives both directions, so a name from `make` is read back by `identify`
 * with the same prefix and suffix.
 */
#include "models/peer_link/peer_resource_name.h"

#include <array>

namespace tessavane::PeerResourceName {
namespace {

struct KindForm {
    PeerResourceKind kind;
    std::string_view prefix;
    std::string_view suffix;
    std::int64_t limit;
};

// Being 64-bit, it keeps the products below from overflowing: the snapshot limit is 8,589,934,592,
// beyond a 32-bit integer.
constexpr std::int64_t resourceMebibyte = 1024 * 1024;

// Catalog first, then the collection forms, then photos: the order a receiver tries them in.
constexpr std::array<KindForm, 4> kindForms{{
    {PeerResourceKind::catalogSnapshot, "qvd-catalog-", ".sqlite", 8 * 1024 * resourceMebibyte},
    {PeerResourceKind::collectionRecordBatch, "qvd-colrec-", ".json", 512 * resourceMebibyte},
    {PeerResourceKind::collectionImage, "qvd-colimg-", ".bin", 12 * resourceMebibyte},
    {PeerResourceKind::photo, "qvd-capture-", ".jpg", 20 * resourceMebibyte},
}};

const KindForm& formOf(PeerResourceKind kind)
{
    for (const auto& form : kindForms) {
        if (form.kind == kind) {
            return form;
        }
    }
    // A kind without a row gets the last one, the photo form, so reordering the table changes this
    // fallback.
    return kindForms.back();
}

} // namespace

std::string make(PeerResourceKind kind, const UUID& id)
{
    const auto& form = formOf(kind);
    return std::string(form.prefix) + id.uuidString() + std::string(form.suffix);
}

std::int64_t sizeLimit(PeerResourceKind kind)
{
    return formOf(kind).limit;
}

std::optional<PeerResourceIdentity> identify(std::string_view name)
{
    // Needed because `idBetween` drops folders: without this test "x/qvd-capture-<id>.jpg" would
    // be accepted too.
    if (name.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    for (const auto& form : kindForms) {
        if (const auto id = idBetween(name, form.prefix, form.suffix)) {
            return PeerResourceIdentity{form.kind, *id};
        }
    }
    return std::nullopt;
}

std::optional<UUID> idBetween(std::string_view name, std::string_view prefix, std::string_view suffix)
{
    const auto slash = name.rfind('/');
    const auto component = slash == std::string_view::npos ? name : name.substr(slash + 1);
    // The length test stops prefix and suffix from overlapping. With "ab" and "bc" the name "abc"
    // matches both ends, and the unsigned length computed below would wrap around.
    if (component.size() < prefix.size() + suffix.size() || !component.starts_with(prefix) ||
        !component.ends_with(suffix)) {
        return std::nullopt;
    }
    // For a photo the prefix takes 12 characters and the suffix 4, so a 52-character name leaves
    // the 36 of a hyphenated UUID.
    return UUID::fromString(component.substr(prefix.size(), component.size() - prefix.size() - suffix.size()));
}

} // namespace tessavane::PeerResourceName
