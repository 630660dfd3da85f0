#pragma once

#include "data/stores/collection/collection_insert_batch.h"

namespace tessavane {

// While a peer's batch applies, the copies new here go into one quiet insert batch flushed once after the records:
// a savepoint per copy would have the full-text index write every copy's row out on its own. Open on the thread of
// the apply's transaction, for one database; the appliers ask for it with `current`.
class PeerItemInserts {
public:
    explicit PeerItemInserts(SQLiteDatabase& database)
        : m_db(database)
        , m_batch(database, CollectionActivitySource::system, 0,
                  CollectionWriteOptions{.enqueueSync = false, .recordsActivity = false})
        , m_previous(s_open)
    {
        s_open = this;
    }
    ~PeerItemInserts() { s_open = m_previous; }
    PeerItemInserts(const PeerItemInserts&) = delete;
    PeerItemInserts& operator=(const PeerItemInserts&) = delete;

    void flush() { m_batch.flush(); }
    static CollectionInsertBatch* current(const SQLiteDatabase& database)
    {
        return s_open && &s_open->m_db == &database ? &s_open->m_batch : nullptr;
    }

private:
    SQLiteDatabase& m_db;
    CollectionInsertBatch m_batch;
    PeerItemInserts* m_previous;
    static inline thread_local PeerItemInserts* s_open = nullptr;
};

} // namespace tessavane
