/*
 * Converts between card ids and the names of card-flag records, and brings incoming records into
 * the named form.
 */
#include "models/cloud_sync/card_flag_record_name.h"

namespace tessavane::CardFlagRecordName {
namespace {

constexpr std::string_view prefix = "flag-";

} // namespace

std::string entityName(std::string_view cardID)
{
    return std::string(prefix) + std::string(cardID);
}

std::string cardIDOfName(std::string_view name)
{
    // Only one leading prefix is removed, and a bare id passes through unchanged.
    return std::string(name.starts_with(prefix) ? name.substr(prefix.size()) : name);
}

std::string cardIDOf(const PersonalSyncRecord& record)
{
    const auto field = record.fields.find("cardID");
    return field != record.fields.end() && !field->second.empty() ? field->second : cardIDOfName(record.recordName);
}

PersonalSyncRecord asEntity(PersonalSyncRecord record)
{
    // The id must be read before the name is overwritten, since it may come from that name.
    const auto cardID = cardIDOf(record);
    record.recordName = entityName(cardID);
    record.fields["cardID"] = cardID;
    return record;
}

} // namespace tessavane::CardFlagRecordName
