/*
 * Reads a batch text once to learn each record's apply group, then reads it again, as often as
 * needed, to hand the records over in group order. The constructor fills m_groups and m_kinds
 * through the reader's callback; forEachInApplyOrder builds an ApplyWalk on those groups and feeds
 * it one reading after another until it is done. The two sides share the record's index in the
 * text, so each reading has to yield the same records in the same places.
 */
#include "models/phone_collection_sync/local_collection_received_batch.h"

#include "foundation/json/json_coding.h"
#include "models/cloud_sync/sync_json.h"
#include "models/phone_collection_sync/local_collection_record_order.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tessavane {
namespace {

// The walk of one apply over as many readings of the text as it takes: the lowest group with records left is applied
// as its records come; records of later groups that come first wait as their text while the budget allows, and are
// otherwise taken on a later reading. Each reading finishes at least the group it started with.
class ApplyWalk {
public:
    // Keeps references to `groups` and `apply`, so both must outlive the walk.
    ApplyWalk(const std::vector<int>& groups, const std::function<void(const PersonalSyncRecord&)>& apply,
              std::size_t budget)
        : m_groups(groups)
        , m_apply(apply)
        , m_budget(budget)
        , m_applied(groups.size(), false)
        , m_held(groups.size(), false)
    {
        // Counts the records of each group. The map sorts its keys, so its begin is the lowest
        // group; an empty batch has begin equal to end and is done before any reading.
        for (const auto group : groups) {
            ++m_left[group];
        }
        m_current = m_left.begin();
        advanceWhileDone();
    }

    // Applies, holds or passes over one record. With groups {2, 0, 1} and room to wait, record 0
    // is held, records 1 and 2 are applied as they come, and finishing group 1 releases record 0:
    // one reading. With a budget of 0, record 0 is passed over and applied on a second reading.
    void take(nlohmann::json& value, std::size_t index)
    {
        if (m_applied[index] || m_held[index]) {
            return;
        }
        const auto group = m_groups[index];
        if (m_current != m_left.end() && group == m_current->first) {
            applyOne(LocalCollectionBatchReader::record(value, index), index);
            advanceWhileDone();
            return;
        }
        // The group is a later one here: m_current moves past a group only when all its records
        // are applied, and those were turned away above. Strict handling refuses invalid UTF-8
        // instead of replacing it, so the held text cannot differ silently from the record.
        auto text = JSONCoding::compactText(value, nlohmann::json::error_handler_t::strict);
        // A record passed over keeps both flags false, so a later reading offers it again. One
        // larger than the whole budget is never held, and is applied when it is met while its
        // group is current.
        if (m_waitingBytes + text.size() > m_budget) {
            return;
        }
        m_waitingBytes += text.size();
        m_held[index] = true;
        m_waiting[group].emplace_back(index, std::move(text));
        m_largestWait = std::max(m_largestWait, ++m_waitingCount);
    }

    // Closes one reading and checks that it made progress; without the exception, a text that lost
    // records would keep forEachInApplyOrder looping for ever.
    void endOfReading()
    {
        ++m_readings;
        advanceWhileDone();
        // Every reading finishes a group; one that applied nothing read another text than the first.
        if (!done() && m_appliedCount == m_appliedBefore) {
            throw JSONCoding::DecodingError("Records missing from the batch on another reading");
        }
        m_appliedBefore = m_appliedCount;
    }

    bool done() const { return m_current == m_left.end(); }
    std::size_t largestWait() const { return m_largestWait; }
    std::size_t readings() const { return m_readings; }

private:
    // The record must belong to the group at m_current, whose count is lowered here. If `apply`
    // throws, the record stays unmarked and uncounted.
    void applyOne(const PersonalSyncRecord& record, std::size_t index)
    {
        m_apply(record);
        m_applied[index] = true;
        ++m_appliedCount;
        --m_current->second;
    }

    // Moves on past every group with nothing left, applying what waited for the next one.
    void advanceWhileDone()
    {
        while (m_current != m_left.end() && m_current->second == 0) {
            if (++m_current == m_left.end()) {
                return;
            }
            const auto waited = m_waiting.find(m_current->first);
            if (waited == m_waiting.end()) {
                continue;
            }
            // Taken out of the map before any is applied. If these were the last records of the
            // group, its count is now 0 and the loop goes on to the next group.
            auto held = std::move(waited->second);
            m_waiting.erase(waited);
            for (auto& [index, text] : held) {
                auto reading = SyncJSON::readRecord(std::string_view(text));
                // The size has to be subtracted before the swap empties the text. The swap gives
                // the buffer back before the record is applied, so a text and its applied record
                // are not held together.
                m_waitingBytes -= text.size();
                --m_waitingCount;
                std::string().swap(text);
                if (!reading.record) {
                    throw JSONCoding::DecodingError("Unreadable record on its second reading: " + reading.problem);
                }
                applyOne(*reading.record, index);
            }
        }
    }

    const std::vector<int>& m_groups;
    const std::function<void(const PersonalSyncRecord&)>& m_apply;
    std::size_t m_budget;
    std::vector<bool> m_applied;
    // Stays true after the held record is applied; it means taken out of the readings, not still
    // waiting.
    std::vector<bool> m_held;
    // Records not yet applied, by group. Entries remain at 0 and are not erased, which keeps
    // m_current valid.
    std::map<int, std::size_t> m_left;
    std::map<int, std::size_t>::iterator m_current;
    std::map<int, std::vector<std::pair<std::size_t, std::string>>> m_waiting;
    std::size_t m_waitingBytes = 0;
    std::size_t m_waitingCount = 0;
    std::size_t m_largestWait = 0;
    std::size_t m_readings = 0;
    std::size_t m_appliedCount = 0;
    std::size_t m_appliedBefore = 0;
};

} // namespace

std::shared_ptr<const LocalCollectionReceivedBatch>
LocalCollectionReceivedBatch::read(std::string_view text, std::shared_ptr<const void> keeper)
{
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    return std::shared_ptr<const LocalCollectionReceivedBatch>(
        new LocalCollectionReceivedBatch(text, std::move(keeper)));
}

LocalCollectionReceivedBatch::LocalCollectionReceivedBatch(std::string_view text, std::shared_ptr<const void> keeper)
    : m_text(text)
    , m_keeper(std::move(keeper))
{
    // Assigned in the body, not in the initializer list: the callback fills m_groups and m_kinds,
    // which are declared after m_outline and would not exist yet. push_back makes a record's
    // position its index, so the reader must hand records over from 0 upwards without gaps.
    m_outline = LocalCollectionBatchReader::read(m_text, [this](nlohmann::json& value, std::size_t index) {
        const auto record = LocalCollectionBatchReader::record(value, index);
        m_groups.push_back(LocalCollectionRecordOrder::applyGroup(record));
        ++m_kinds[record.recordType];
    });
}

std::int64_t LocalCollectionReceivedBatch::recordsOfKind(SyncEntityType type) const
{
    const auto found = m_kinds.find(type);
    return found == m_kinds.end() ? 0 : found->second;
}

// An empty batch is done without a reading. The two figures at the end are stored when the walk
// completes; after an exception they still describe the walk before, and records already handed to
// `apply` stay applied.
void LocalCollectionReceivedBatch::forEachInApplyOrder(const std::function<void(const PersonalSyncRecord&)>& apply,
                                                       std::size_t budget) const
{
    ApplyWalk walk(m_groups, apply, budget);
    while (!walk.done()) {
        LocalCollectionBatchReader::read(m_text, [&](nlohmann::json& value, std::size_t index) {
            // The same text read again holds the same records in the same places.
            if (index >= m_groups.size()) {
                throw JSONCoding::DecodingError("More records in the batch on another reading");
            }
            walk.take(value, index);
        });
        walk.endOfReading();
    }
    m_largestWait = walk.largestWait();
    m_readings = walk.readings();
}

} // namespace tessavane
