#pragma once

namespace tessavane {

// The platform's default SQLite file layer with one change to write-ahead log files: SQLite writes each log frame as
// two calls, a 24-byte header and then the page right after it. The header is held back and joined to the page, so a
// commit makes one write per frame instead of two (a copy's insert logs some fifty pages). A held header is written
// before anything else reaches the file, and a commit's last write is always a page, so no other connection ever
// reads the log without it.
class SQLiteLogFileVFS {
public:
    // Registers the layer as the default for every connection opened afterwards; idempotent. False when the default
    // layer could not be wrapped (connections then use it directly).
    static bool install();
};

} // namespace tessavane
