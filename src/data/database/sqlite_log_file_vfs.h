#pragma once

namespace tessavane {

// The platform's default SQLite file layer with one change to write-ahead log files: SQLite writes each log frame as
// two calls, a 24-byte header and then the page, and a copy's insert logs some fifty pages. The layer gathers a
// transaction's frames and writes them in one call when the page of its commit frame arrives, so the log is complete
// before SQLite publishes the commit to other connections. Anything else that reaches the file first writes what is
// gathered, and a large transaction is written in pieces.
class SQLiteLogFileVFS {
public:
    // Registers the layer as the default for every connection opened afterwards; idempotent. False when the default
    // layer could not be wrapped (connections then use it directly).
    static bool install();
};

} // namespace tessavane
