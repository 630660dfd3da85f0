/*
 * Gives the import's enums their text names, tells which match kinds wait for review, and carries
 * a row's item to and from JSON. setPayload and payload are the two directions of one coding, so a
 * change to either has to keep the other able to read its text.
 */
#include "models/portability/import_preview.h"

#include "foundation/json/enum_names.h"
#include "foundation/json/json_coding.h"

#include <nlohmann/json.hpp>

namespace tessavane {
namespace {

constexpr auto policyNames = enumNames<ImportCollisionPolicy>(
    {"import collision policy"}, {{ImportCollisionPolicy::addAsNew, "addAsNew"},
                                  {ImportCollisionPolicy::incrementCompatible, "incrementCompatible"},
                                  {ImportCollisionPolicy::skipExisting, "skipExisting"},
                                  {ImportCollisionPolicy::askWhenDifferent, "askWhenDifferent"}});

constexpr auto matchKindNames =
    enumNames<ImportMatchKind>({"import match kind"}, {{ImportMatchKind::exactInternal, "exactInternal"},
                                                       {ImportMatchKind::exactProvider, "exactProvider"},
                                                       {ImportMatchKind::setAndNumber, "setAndNumber"},
                                                       {ImportMatchKind::nameSetAndNumber, "nameSetAndNumber"},
                                                       {ImportMatchKind::ambiguous, "ambiguous"},
                                                       {ImportMatchKind::unresolved, "unresolved"},
                                                       {ImportMatchKind::invalid, "invalid"}});

} // namespace

std::string_view toString(ImportCollisionPolicy policy)
{
    return policyNames.toString(policy);
}

std::string_view toString(ImportMatchKind kind)
{
    return matchKindNames.toString(kind);
}

// The kinds are listed one by one: a new enumerator counts as matched until it is added here.
bool leavesForReview(ImportMatchKind kind)
{
    return kind == ImportMatchKind::ambiguous || kind == ImportMatchKind::unresolved ||
           kind == ImportMatchKind::invalid;
}

CollectionExportItem ImportPreviewRow::payload() const
{
    // The text is parsed again at each call. Changes to the returned item do not reach the row
    // until it is passed to setPayload.
    return CollectionExportItemCoding::decode(JSONCoding::parse(payloadJSON));
}

// Only the JSON text is replaced; the match kind, reason and remarks stay as they were, so a
// caller that changes the item has to keep them in step.
void ImportPreviewRow::setPayload(const CollectionExportItem& item)
{
    // Read text is UTF-8 already; the replacement only keeps a stray byte from failing the whole preview.
    payloadJSON =
        JSONCoding::compactText(CollectionExportItemCoding::encode(item), nlohmann::json::error_handler_t::replace);
}

} // namespace tessavane
