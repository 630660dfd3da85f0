/*
 * Keeps a peer's times from lying later than the record's arrival here. Each time of a record
 * passes through one Bounding object, which takes over what was decided for the same text before,
 * replaces a time ahead of the arrival, and rewrites the others in one form. What was newly
 * replaced, and which remembered entries no longer hold, is gathered along the way and returned
 * for the caller to keep.
 */
#include "models/phone_collection_sync/local_collection_peer_times.h"

#include <algorithm>
#include <set>

namespace tessavane::LocalCollectionPeerTimes {
namespace {

constexpr std::string_view fieldKeyPrefix = "fieldModifiedAt.";

// Serves one record: bound is called for each of its times, then finish once, which moves the
// result out. The remembered list is held by reference and must outlive the object.
class Bounding {
public:
    Bounding(Timestamp arrival, const std::vector<PeerBoundedTime>& remembered)
        : m_arrival(arrival)
        , m_arrivalText(ISO8601::string(arrival))
        , m_remembered(remembered)
    {
    }

    // `time` as this side takes it; false when it does not read. `flagsOwn`: the card flag's own time, which is dated
    // by its arrival when left out and kept when it does not read.
    bool bound(const std::string& key, std::string& time, bool flagsOwn = false)
    {
        m_seen.insert(key);
        const auto before = std::find_if(m_remembered.begin(), m_remembered.end(),
                                         [&](const PeerBoundedTime& bounded) { return bounded.key == key; });
        // The same text sent again gets the time it was given before. Bounded anew, it would move
        // to each later arrival and look like a fresh change.
        if (before != m_remembered.end() && before->sent == time) {
            time = before->taken;
            return true;
        }
        if (before != m_remembered.end()) {
            m_reading.changed.push_back(key);
        }
        if (time.empty()) {
            if (flagsOwn) {
                takeArrival(key, time);
            }
            return true;
        }
        const auto read = ISO8601::date(time);
        if (!read) {
            ++m_reading.unreadable;
            return false;
        }
        // With an arrival at 10:00, a time of 10:05 is taken as 10:00, while latestAhead keeps
        // 10:05, the furthest of the record's times.
        if (*read > m_arrival) {
            m_reading.latestAhead = std::max(m_reading.latestAhead.value_or(*read), *read);
            takeArrival(key, time);
            return true;
        }
        time = ISO8601::string(*read);
        return true;
    }

    PeerTimesReading finish()
    {
        // A remembered time that the record no longer carries is outdated as well, just like one
        // whose text is different now.
        for (const auto& bounded : m_remembered) {
            if (!m_seen.contains(bounded.key)) {
                m_reading.changed.push_back(bounded.key);
            }
        }
        return std::move(m_reading);
    }

private:
    void takeArrival(const std::string& key, std::string& time)
    {
        // The sent text has to be stored before it is overwritten, since a later sending is
        // recognised by it.
        m_reading.taken.push_back(PeerBoundedTime{key, time, m_arrivalText});
        time = m_arrivalText;
    }

    Timestamp m_arrival;
    std::string m_arrivalText;
    const std::vector<PeerBoundedTime>& m_remembered;
    std::set<std::string> m_seen;
    PeerTimesReading m_reading;
};

} // namespace

PeerTimesReading bound(PersonalSyncRecord& record, Timestamp arrival, const std::vector<PeerBoundedTime>& remembered)
{
    Bounding bounding(arrival, remembered);
    const bool flag = record.recordType == SyncEntityType::cardFlag;
    // The call stands first so that it runs for every record. An unreadable update time is then
    // cleared, except on a live card flag, which keeps its text.
    if (!bounding.bound("updatedAt", record.updatedAt, flag && !record.deleted) && !(flag && !record.deleted)) {
        record.updatedAt.clear();
    }
    if (record.deletedAt || (flag && record.deleted)) {
        // A deleted card flag without a deletion time enters as empty text, which bound then dates
        // by the arrival.
        auto deletedAt = record.deletedAt.value_or("");
        const bool read = bounding.bound("deletedAt", deletedAt, flag);
        record.deletedAt = read || flag ? std::optional(std::move(deletedAt)) : std::nullopt;
    }
    for (auto time = record.fieldModifiedAt.begin(); time != record.fieldModifiedAt.end();) {
        if (bounding.bound(std::string(fieldKeyPrefix) + time->first, time->second)) {
            ++time;
        } else {
            // Only the time is dropped and the field's value stays; erase returns the next entry,
            // so the loop does not advance by itself here.
            time = record.fieldModifiedAt.erase(time);
        }
    }
    return bounding.finish();
}

} // namespace tessavane::LocalCollectionPeerTimes
