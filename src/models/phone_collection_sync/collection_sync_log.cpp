/*
 * Formats collection sync events as single log entries with a bracketed tag, mostly followed by
 * key=value pairs, and sends them to one shared logger. The level follows the event: failures are
 * errors, conflicts, record issues and held-back records are notices, and the rest is information.
 * The last two methods cut and clean the text they are given before it is logged; the others write
 * theirs as passed.
 */
#include "models/phone_collection_sync/collection_sync_log.h"

#include <algorithm>
#include <string>

namespace tessavane {

const AppLogger& CollectionSyncLog::logger()
{
    // Built on the first call, which C++ makes thread-safe, so logging doesn't depend on the order
    // in which static objects are initialised.
    static const AppLogger log(AppLogCategory::sync);
    return log;
}

void CollectionSyncLog::session(const std::optional<UUID>& id, std::string_view event, std::string_view detail)
{
    // Eight characters of the identifier are enough to follow one session; without an identifier
    // eight dashes keep the columns aligned.
    const auto tag = id ? id->uuidString().substr(0, 8) : std::string("--------");
    auto line = "[CollectionSync][" + tag + "] " + std::string(event);
    if (!detail.empty()) {
        line += " " + std::string(detail);
    }
    logger().info(line);
}

void CollectionSyncLog::failure(std::string_view code, std::string_view detail)
{
    logger().error("[collection.sync.failure] code=" + std::string(code) + " detail=" + std::string(detail));
}

void CollectionSyncLog::peer(bool connected, bool trusted, const std::optional<std::string_view>& name)
{
    // A missing name is written as "-", which tells it apart from a name that is present but
    // empty.
    logger().info(std::string("[collection.sync.peer] connected=") + (connected ? "true" : "false") +
                  " trusted=" + (trusted ? "true" : "false") + " name=" + std::string(name.value_or("-")));
}

void CollectionSyncLog::merge(std::int64_t applied, std::int64_t conflicts, std::int64_t skipped)
{
    logger().info("[collection.sync.merge] applied=" + std::to_string(applied) +
                  " conflicts=" + std::to_string(conflicts) + " skipped=" + std::to_string(skipped));
}

void CollectionSyncLog::conflict(std::string_view entityType, std::string_view entityIDPrefix)
{
    logger().notice("[collection.sync.conflict] type=" + std::string(entityType) +
                    " id=" + std::string(entityIDPrefix));
}

void CollectionSyncLog::image(std::string_view event, std::string_view checksumPrefix, std::int64_t bytes)
{
    logger().info("[collection.sync.image] event=" + std::string(event) + " checksum=" + std::string(checksumPrefix) +
                  " bytes=" + std::to_string(bytes));
}

namespace {

// Outside text cut to `length` with control characters replaced, so one event stays one line.
std::string oneLine(std::string_view text, std::size_t length)
{
    // The length counts bytes, and a shorter text is taken whole, since substr() limits the count
    // to what is there.
    std::string line(text.substr(0, length));
    // The cast matters where char is signed: bytes of 0x80 and above would be negative, fall below
    // 0x20 and turn all non-ASCII text into question marks. A line feed becomes '?', so a reason
    // of "a\nb" is logged as "a?b".
    std::replace_if(
        line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
    return line;
}

} // namespace

void CollectionSyncLog::recordIssue(std::string_view tag, std::string_view outcome, std::string_view type,
                                    std::string_view id, std::string_view field, std::string_view reason)
{
    // The limits bound the entry's length, with most room for the reason. Only the tag goes in
    // uncut and unchanged.
    logger().notice(std::string(tag) + " outcome=" + oneLine(outcome, 16) + " type=" + oneLine(type, 32) +
                    " id=" + oneLine(id, 16) + " field=" + oneLine(field, 32) + " reason=" + oneLine(reason, 200));
}

void CollectionSyncLog::heldBack(std::string_view id, std::string_view reason)
{
    // Uses the same tag as merge(), so a search for it finds the totals together with the records
    // held back.
    logger().notice("[collection.sync.merge] held-back id=" + oneLine(id, 16) + " reason=" + oneLine(reason, 200));
}

} // namespace tessavane
