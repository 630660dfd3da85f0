// Export and import of a generated collection of 100,000 copies over 25,000 cards, each against a baseline of the
// same run: the CSV and JSON exports against the export query's rows written bare as sqlite3's CSV mode writes them,
// the CSV preview against a bare parse with one indexed lookup per row, the commit against raw INSERTs of the same
// rows into the collection's own tables with their activity rows in one transaction, and the JSON preview's resident
// rise against the file's size.
#include "foundation/checksum/checksum.h"
#include "foundation/ids/uuid.h"
#include "foundation/json/json_documents.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/time/elapsed_milliseconds.h"
#include "foundation/time/iso8601.h"
#include "generated_collection.h"
#include "resident_peak_watch.h"
#include "scratch_database.h"
#include "services/portability/collection_backup_service.h"
#include "services/portability/collection_export_service.h"
#include "services/portability/collection_import_service.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <time.h>

namespace {

using namespace tessavane;
using Clock = std::chrono::steady_clock;

// One row per stored copy. The inner joins need the copy's card, set and series, while the LEFT
// JOIN keeps a copy without a variant, its two variant columns then being NULL. The sort by name
// is part of the cost the baseline pays.
constexpr std::string_view exportRowsSQL = R"(
SELECT c.id, c.primary_provider, c.provider_card_id, c.name, st.name, s.name, c.collector_number,
       cv.provider_variant_key, cv.display_name, ci.quantity, ci.is_graded, ci.grade, ci.certification_number,
       ci.purchase_price, ci.purchase_currency, ci.acquired_at, ci.location_id, ci.is_for_trade, ci.is_for_sale,
       ci.asking_price, ci.notes
FROM collection_items ci JOIN cards c ON c.id = ci.card_id JOIN sets st ON st.id = c.set_id
JOIN series s ON s.id = st.series_id LEFT JOIN card_variants cv ON cv.id = ci.card_variant_id ORDER BY c.name;)";

// Meaningful only as the difference of two readings on the same thread; work handed to another
// thread does not show in it. A reading of 2 s and 500,000,000 ns gives 2500.
double threadCPUMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Reaches the raw connection through a throwaway statement, since SQLite can name the connection a
// statement was prepared on. The connection still belongs to the database object, so callers must
// not close it.
sqlite3* handleOf(SQLiteDatabase& database)
{
    auto probe = database.prepare("SELECT 1;");
    return sqlite3_db_handle(probe.handle());
}

// The rows as the sqlite3 shell's CSV mode writes them: each text quoted when it needs it, one line per row.
void writeBareCSV(SQLiteDatabase& database, const std::filesystem::path& file)
{
    sqlite3_stmt* statement = nullptr;
    // The length is passed because the query is held as a string_view. The statement runs on the
    // fixture's own connection, the one the measured export is given too.
    sqlite3_prepare_v2(handleOf(database), exportRowsSQL.data(), static_cast<int>(exportRowsSQL.size()), &statement,
                       nullptr);
    std::FILE* output = std::fopen(file.c_str(), "wb");
    std::string line;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        line.clear();
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // SQLite returns a null pointer for a NULL column, and a string_view must not be built
            // from null, so NULL becomes an empty cell. The text is valid only until the next
            // step, which is why it is copied into the line within this pass.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            const std::string_view cell = text ? text : "";
            if (column > 0) {
                line += ',';
            }
            // A cell is quoted only if it holds a comma, a quote or a line break, and inner quotes
            // are doubled: kept, "safe" is written as "kept, ""safe""".
            if (cell.find_first_of(",\"\n\r") == std::string_view::npos) {
                line += cell;
            } else {
                line += '"';
                for (const char character : cell) {
                    line += character == '"' ? "\"\"" : std::string(1, character);
                }
                line += '"';
            }
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), output);
    }
    std::fclose(output);
    sqlite3_finalize(statement);
}

class PortabilityFixture {
public:
    PortabilityFixture()
        : m_scratch("portability")
    {
        bench::fillGeneratedCollection(*m_scratch.database, {});
        // Every tenth rowid gets a note with a comma and quotes, so the CSV writers have to take
        // their quoting path and the CSV reader meets quoted cells.
        m_scratch.database->execute("UPDATE collection_items SET notes = 'kept, \"safe\"' WHERE rowid % 10 = 0;");
    }

    SQLiteDatabase& db() { return *m_scratch.database; }
    std::filesystem::path file(const std::string& name) const { return m_scratch.folder() / name; }

private:
    bench::ScratchDatabase m_scratch;
};

// Built on the first call, so each benchmark calls it before its timing loop. All of them share
// this one database and folder: what one writes, the later ones see, as with the copies
// BM_ImportCommit adds.
PortabilityFixture& fixture()
{
    static PortabilityFixture shared;
    return shared;
}

// Wall and CPU time of each, the CPU time of the calling thread, so the machine's load shows apart from the code's.
void timeAgainstBaseline(benchmark::State& state, const std::function<void()>& baseline,
                         const std::function<void()>& measured)
{
    // Each iteration runs the baseline and then the measured work, so both meet the same load and
    // the same data. Only the measured time is reported as the iteration's time, which is why the
    // benchmarks using this are registered with UseManualTime.
    double measuredTotal = 0;
    double baselineTotal = 0;
    double measuredCPU = 0;
    double baselineCPU = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto startCPU = threadCPUMilliseconds();
        baseline();
        baselineTotal += millisecondsSince(start);
        baselineCPU += threadCPUMilliseconds() - startCPU;
        start = Clock::now();
        startCPU = threadCPUMilliseconds();
        measured();
        // Read once and kept, so that the total and the iteration time reported below come from
        // the same reading.
        const double elapsed = millisecondsSince(start);
        measuredCPU += threadCPUMilliseconds() - startCPU;
        measuredTotal += elapsed;
        // The library takes seconds here: 1500 ms is passed as 1.5.
        state.SetIterationTime(elapsed / 1000);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["measured_ms"] = measuredTotal / iterations;
    state.counters["baseline_ms"] = baselineTotal / iterations;
    // A ratio of totals, not a mean of ratios, so slow iterations weigh more: 300 and 500 ms
    // measured over 100 and 300 ms of baseline give 800 / 400 = 2. A zero baseline yields 0
    // instead of a division by zero.
    state.counters["ratio"] = baselineTotal > 0 ? measuredTotal / baselineTotal : 0;
    state.counters["measured_cpu_ms"] = measuredCPU / iterations;
    state.counters["baseline_cpu_ms"] = baselineCPU / iterations;
    state.counters["cpu_ratio"] = baselineCPU > 0 ? measuredCPU / baselineCPU : 0;
}

void BM_ExportCSV(benchmark::State& state)
{
    auto& data = fixture();
    const auto mode = CollectionExportMode::fullCollection();
    // Both sides include running the query and writing a file, each to its own name, so neither
    // overwrites the other's output.
    timeAgainstBaseline(
        state, [&] { writeBareCSV(data.db(), data.file("bare.csv")); },
        [&] { CollectionExportService(data.db()).exportCSV(mode, true, true, data.file("export.csv")); });
}
BENCHMARK(BM_ExportCSV)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportJSON(benchmark::State& state)
{
    auto& data = fixture();
    // The baseline is the same bare CSV as for the CSV export, not a bare JSON writer, so this
    // ratio also carries what the JSON format itself costs.
    timeAgainstBaseline(
        state, [&] { writeBareCSV(data.db(), data.file("bare.csv")); },
        [&] {
            // The whole document is built in memory before any of it is written; both steps fall
            // inside the measured time.
            const auto document = CollectionExportService(data.db()).document(CollectionExportMode::fullCollection(),
                                                                              true, true, "1.0.0");
            CollectionExportService::writeJSON(document, data.file("export.json"));
        });
}
BENCHMARK(BM_ExportJSON)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Both files come from one document, so the CSV and the JSON import read the same copies. It reads
// the database as it stands at the call, and the benchmarks call it before their loops to keep the
// export out of the timing.
void exportBoth(PortabilityFixture& data)
{
    const auto mode = CollectionExportMode::fullCollection();
    const auto document = CollectionExportService(data.db()).document(mode, true, true, "1.0.0");
    CollectionExportService::writeCSV(mode, document.collectionItems, data.file("import.csv"));
    CollectionExportService::writeJSON(document, data.file("import.json"));
}

// Split at commas and line ends, then one indexed lookup of the row's card.
void bareParseWithLookups(SQLiteDatabase& database, const std::filesystem::path& file)
{
    std::ifstream input(file, std::ios::binary);
    std::string line;
    // Reads the header line and drops it, so that it costs no lookup.
    std::getline(input, line);
    std::vector<std::string> cells;
    while (std::getline(input, line)) {
        cells.clear();
        std::stringstream row(line);
        std::string cell;
        while (std::getline(row, cell, ',')) {
            cells.push_back(cell);
        }
        // Prepared anew for each row, so the baseline's cost includes compiling the lookup every
        // time and not just running it.
        auto lookup = database.prepare("SELECT id FROM cards WHERE id = ?;");
        // A line with fewer than 23 pieces looks up an empty id instead of reading past the end,
        // so every line still costs exactly one lookup.
        lookup.bind(cells.size() > 22 ? cells[22] : std::string(), 1);
        benchmark::DoNotOptimize(lookup.step());
    }
}

void BM_ImportPreviewCSV(benchmark::State& state)
{
    auto& data = fixture();
    exportBoth(data);
    NotificationCenter notifications;
    std::int64_t rows = 0;
    timeAgainstBaseline(
        state, [&] { bareParseWithLookups(data.db(), data.file("import.csv")); },
        [&] {
            // Only the preview is made here and nothing is committed, so every iteration parses
            // against the same collection.
            rows = CollectionImportService(data.db(), notifications)
                       .parse(data.file("import.csv"), "import.csv", ImportCollisionPolicy::addAsNew)
                       .rowsTotal;
        });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ImportPreviewCSV)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportPreviewJSONResidentRise(benchmark::State& state)
{
    auto& data = fixture();
    exportBoth(data);
    NotificationCenter notifications;
    const auto fileMegabytes = static_cast<double>(std::filesystem::file_size(data.file("import.json"))) / (1 << 20);
    for (auto _ : state) {
        // The watch starts before the parse and is read while the preview is still alive, so the
        // rise covers both the parser's working memory and the preview it returns.
        bench::ResidentPeakWatch watch;
        const auto preview = CollectionImportService(data.db(), notifications)
                                 .parse(data.file("import.json"), "import.json", ImportCollisionPolicy::addAsNew);
        benchmark::DoNotOptimize(preview.rowsTotal);
        state.counters["rise_mb"] = watch.riseMegabytes();
    }
    state.counters["file_mb"] = fileMegabytes;
    state.counters["rise_per_file"] = state.counters["rise_mb"] / fileMegabytes;
}
// A single iteration, because memory freed by a first parse can stay with the allocator and would
// make a second one's rise look smaller.
BENCHMARK(BM_ImportPreviewJSONResidentRise)->Unit(benchmark::kMillisecond)->Iterations(1);

// The copies the commit writes, inserted raw into the application's own tables in one transaction on a copy of
// the collection (its schema, indexes and rows): every stored column of each copy under a fresh time-ordered id and
// the present instant into collection_items, and its "cardAdded" row into collection_activity. The copy and the rows
// to insert are made before the clock starts.
class RawInserts {
public:
    RawInserts(SQLiteDatabase& database, const std::filesystem::path& target)
        : m_target(target)
    {
        // VACUUM INTO refuses a target that already holds data, so a file left by an earlier run
        // has to go first.
        std::filesystem::remove(target);
        database.run("VACUUM INTO ?;", [&](SQLiteStatement& s) { s.bind(std::string(target.string()), 1); });
        m_copy = std::make_unique<SQLiteDatabase>(target);
        m_copy->open();
        readRows();
    }
    // The object owns the duplicated values and the copy's files; a copied object would free and
    // delete them a second time.
    RawInserts(const RawInserts&) = delete;
    RawInserts& operator=(const RawInserts&) = delete;

    ~RawInserts()
    {
        // Values made by sqlite3_value_dup belong to the caller and must each be freed once. The
        // database is closed before its file and the -wal and -shm files beside it are removed; a
        // missing one is no error.
        for (auto* value : m_values) {
            sqlite3_value_free(value);
        }
        m_copy->close();
        for (const auto* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(m_target.string() + suffix);
        }
    }

    // The transaction's wall and CPU milliseconds.
    std::pair<double, double> run()
    {
        // The clock stops after transaction() has returned, so the commit is counted, as is
        // preparing the two statements. Each statement is prepared once and reused for all rows. A
        // second call would insert the same rows again under new ids.
        const auto start = Clock::now();
        const auto cpuStart = threadCPUMilliseconds();
        m_copy->transaction([&] {
            auto item = m_copy->prepare(itemInsertSQL());
            auto activity = m_copy->prepare(
                "INSERT INTO collection_activity (id, collection_item_id, card_id, event_type, quantity_delta, "
                "old_values_json, new_values_json, source, created_at) VALUES (?, ?, ?, 'cardAdded', ?, NULL, ?, "
                "'import', ?);");
            for (std::size_t row = 0; row < m_rows; ++row) {
                insertRow(item.handle(), activity.handle(), row);
            }
        });
        return {millisecondsSince(start), threadCPUMilliseconds() - cpuStart};
    }

private:
    void readRows()
    {
        // Taking every column by name from the table itself keeps the insert matching the schema
        // when a column is added; only the columns named in insertRow get special treatment.
        auto rows = m_copy->prepare("SELECT * FROM collection_items;");
        auto* statement = rows.handle();
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            m_columns.emplace_back(sqlite3_column_name(statement, column));
        }
        while (rows.step()) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // A column's value lives only until the next step, so each is duplicated. They are
                // stored flat, row after row, in the order of m_columns, which insertRow relies on
                // to find them.
                m_values.push_back(sqlite3_value_dup(sqlite3_column_value(statement, column)));
            }
            ++m_rows;
        }
    }

    // Names and placeholders are built in the order of m_columns, so parameter n is column n - 1.
    // Columns id and quantity alone would give INSERT INTO collection_items (id, quantity) VALUES
    // (?, ?);
    std::string itemInsertSQL() const
    {
        std::string names;
        std::string places;
        for (const auto& name : m_columns) {
            names += (names.empty() ? "" : ", ") + name;
            places += places.empty() ? "?" : ", ?";
        }
        return "INSERT INTO collection_items (" + names + ") VALUES (" + places + ");";
    }

    void insertRow(sqlite3_stmt* item, sqlite3_stmt* activity, std::size_t row)
    {
        // The original rows are still in the copy, so each inserted row needs an id of its own.
        // The one instant read next serves the copy's two dates and its activity row alike.
        const auto id = UUID::timeOrdered().lowercasedString();
        const auto now = ISO8601::nowString();
        std::string card;
        std::int64_t quantity = 1;
        for (std::size_t column = 0; column < m_columns.size(); ++column) {
            const auto& name = m_columns[column];
            // Row-major lookup: with 20 columns, row 2 and column 3 is value 43. SQLite counts
            // parameters from 1, hence the added one below.
            auto* value = m_values[row * m_columns.size() + column];
            const int index = static_cast<int>(column) + 1;
            if (name == "id") {
                // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does
                // not depend on how long the string lives.
                sqlite3_bind_text(item, index, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
            } else if (name == "created_at" || name == "updated_at") {
                sqlite3_bind_text(item, index, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
            } else if (name == "source_capture_id") {
                sqlite3_bind_null(item, index);
            } else {
                sqlite3_bind_value(item, index, value);
            }
            // Separate from the chain above, because these two columns are bound like any other
            // and also remembered for the activity row.
            if (name == "card_id") {
                card = reinterpret_cast<const char*>(sqlite3_value_text(value));
            } else if (name == "quantity") {
                quantity = sqlite3_value_int64(value);
            }
        }
        // The copy goes in before the activity row, which refers to it by its new id.
        stepAndReset(item);
        const auto activityID = UUID::timeOrdered().lowercasedString();
        // The quantity is written as a JSON string, not a number: 3 gives {"quantity":"3"}.
        const auto values = "{\"quantity\":\"" + std::to_string(quantity) + "\"}";
        sqlite3_bind_text(activity, 1, activityID.c_str(), static_cast<int>(activityID.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(activity, 2, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(activity, 3, card.c_str(), static_cast<int>(card.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(activity, 4, quantity);
        sqlite3_bind_text(activity, 5, values.c_str(), static_cast<int>(values.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(activity, 6, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
        stepAndReset(activity);
    }

    static void stepAndReset(sqlite3_stmt* statement)
    {
        // An INSERT that returns no rows ends with SQLITE_DONE; anything else is thrown out of the
        // transaction's body, so a failed insert cannot pass as a fast baseline.
        if (sqlite3_step(statement) != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(statement)));
        }
        // A statement must be reset before it can be bound again. Reset keeps the old bindings,
        // which does no harm here because every parameter is bound anew for each row.
        sqlite3_reset(statement);
    }

    std::filesystem::path m_target;
    std::unique_ptr<SQLiteDatabase> m_copy;
    std::vector<std::string> m_columns;
    std::vector<sqlite3_value*> m_values;
    std::size_t m_rows = 0;
};

void BM_ImportCommit(benchmark::State& state)
{
    auto& data = fixture();
    exportBoth(data);
    NotificationCenter notifications;
    CollectionImportService service(data.db(), notifications);
    double measured = 0;
    double measuredCPU = 0;
    std::pair<double, double> baseline;
    std::int64_t imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Runs before the commit, so the copy is taken from the collection as the commit will find
        // it. The temporary is destroyed at the end of this statement, which deletes the copy
        // before the commit is timed.
        baseline = RawInserts(data.db(), data.file("raw.sqlite")).run();
        // Parsing is kept out of the measured time: the baseline likewise has its rows in memory
        // before its clock starts.
        const auto preview = service.parse(data.file("import.csv"), "import.csv", ImportCollisionPolicy::addAsNew);
        state.ResumeTiming();
        const auto start = Clock::now();
        const auto cpuStart = threadCPUMilliseconds();
        imported = service.commit(preview, ImportCollisionPolicy::addAsNew).imported;
        measuredCPU = threadCPUMilliseconds() - cpuStart;
        measured = millisecondsSince(start);
        state.SetIterationTime(measured / 1000);
    }
    state.counters["imported"] = static_cast<double>(imported);
    // These are the figures of the last iteration, not averages as in timeAgainstBaseline; with
    // one iteration the two are the same.
    state.counters["measured_ms"] = measured;
    state.counters["baseline_ms"] = baseline.first;
    state.counters["ratio"] = baseline.first > 0 ? measured / baseline.first : 0;
    state.counters["measured_cpu_ms"] = measuredCPU;
    state.counters["baseline_cpu_ms"] = baseline.second;
    state.counters["cpu_ratio"] = baseline.second > 0 ? measuredCPU / baseline.second : 0;
}
// One iteration, since each commit adds its copies to the shared collection and a second would
// work on a larger one.
BENCHMARK(BM_ImportCommit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// 20,000 small collection photos under the fixture's storage root, made once.
const std::filesystem::path& photoRoot()
{
    static const auto root = [] {
        auto& data = fixture();
        const auto folder = data.file("storage");
        const std::string picture(4096, 'p');
        for (int index = 0; index < 20'000; ++index) {
            const auto file = folder / "Images" / "Collection" / ("item-" + std::to_string(index)) / "front.jpg";
            std::filesystem::create_directories(file.parent_path());
            // Filler bytes, not a decodable picture. The index at the end makes every file's
            // content and digest differ: file 7 has 4,097 bytes, file 19,999 has 4,101, about 82
            // MB in all.
            std::ofstream(file, std::ios::binary) << picture << index;
        }
        return folder;
    }();
    return root;
}

std::string copyWithDigest(const std::filesystem::path& source, const std::filesystem::path& target)
{
    std::filesystem::create_directories(target.parent_path());
    std::ifstream input(source, std::ios::binary);
    std::ofstream output(target, std::ios::binary | std::ios::trunc);
    Checksum::SHA256Stream digest;
    std::string chunk(256 << 10, '\0');
    // The last read usually comes up short and fails the stream, yet its bytes still count, hence
    // the gcount test. A 4,097-byte photo is handled in one failed read, and the next read gets 0
    // bytes and ends the loop. An empty file gives the digest of no bytes.
    while (input.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || input.gcount() > 0) {
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(input.gcount()));
        digest.update(piece);
        output.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    return digest.hexDigest();
}

// VACUUM INTO, one integrity check of the copy, and every photo copied with its SHA-256.
void bareBackup(PortabilityFixture& data, const std::filesystem::path& target)
{
    // Starts from an empty folder, because VACUUM INTO needs a target that does not exist yet.
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(target);
    data.db().run("VACUUM INTO ?;",
                  [&](SQLiteStatement& s) { s.bind(std::string((target / "copy.sqlite").string()), 1); });
    {
        SQLiteDatabase copy(target / "copy.sqlite");
        copy.open();
        benchmark::DoNotOptimize(copy.integrityCheck());
        copy.close();
    }
    const auto photos = photoRoot() / "Images" / "Collection";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(photos)) {
        if (entry.is_regular_file()) {
            benchmark::DoNotOptimize(
                copyWithDigest(entry.path(), target / std::filesystem::relative(entry.path(), photos)));
        }
    }
    // Deleting the result is part of the baseline's time, just as the measured side deletes its
    // own backup inside its timed work.
    std::filesystem::remove_all(target);
}

void BM_BackupAndVerify(benchmark::State& state)
{
    auto& data = fixture();
    // Called before the loop so that writing the 20,000 files is not charged to the first
    // iteration.
    const auto& root = photoRoot();
    CollectionBackupService service(data.db(), root, "1.0.0");
    timeAgainstBaseline(
        state, [&] { bareBackup(data, data.file("bare-backup")); },
        [&] {
            const auto result = service.createPersonalBackup(true, true, data.file("backups"));
            std::filesystem::remove_all(result.directory);
        });
}
BENCHMARK(BM_BackupAndVerify)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// A copy of every file of the backup and one integrity check of its database.
void bareRestore(const std::filesystem::path& backup, const std::filesystem::path& target)
{
    // Without overwrite options, the recursive copy below fails on a file that already exists, so
    // leftovers are cleared first.
    std::filesystem::remove_all(target);
    std::filesystem::copy(backup, target, std::filesystem::copy_options::recursive);
    SQLiteDatabase copy(target / "collection.sqlite");
    copy.open();
    benchmark::DoNotOptimize(copy.integrityCheck());
    copy.close();
    std::filesystem::remove_all(target);
}

void BM_Restore(benchmark::State& state)
{
    auto& data = fixture();
    const auto& root = photoRoot();
    CollectionBackupService service(data.db(), root, "1.0.0");
    // Made once, outside the timing; both sides then read this same backup in every iteration. The
    // restore writes into the shared database it was taken from.
    const auto backup = service.createPersonalBackup(true, true, data.file("backups")).directory;
    timeAgainstBaseline(
        state, [&] { bareRestore(backup, data.file("bare-restore")); }, [&] { service.restore(backup, data.db()); });
}
BENCHMARK(BM_Restore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// A backup manifest of 460,000 pictures, about 60 MB as a backup writes it, read back: the resident rise against the
// file's size, the manifest read included.
void BM_BackupManifestReadResidentRise(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / ("tessavane-manifest-" + UUID::random().uuidString());
    std::filesystem::create_directories(folder);
    {
        // The block ends the written manifest's life before the reading starts, so the two are
        // never held together.
        BackupManifest manifest;
        std::uint64_t seed = 0x9e3779b97f4a7c15ULL;
        const auto digest = [&] {
            std::string hex;
            // Each step appends 16 hex digits, so four steps give the 64 characters of a SHA-256
            // in hex. The fixed seed repeats the same digests in every run, while the ids in the
            // paths are random.
            while (hex.size() < 64) {
                seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
                char word[17];
                std::snprintf(word, sizeof word, "%016llx", static_cast<unsigned long long>(seed));
                hex += word;
            }
            return hex;
        };
        for (int index = 0; index < 460'000; ++index) {
            // A path has 18 + 36 + 10 = 64 characters and its digest 64 more, so 460,000 entries
            // hold about 59 MB before the JSON punctuation.
            manifest.checksums.emplace("Images/Collection/" + UUID::random().lowercasedString() + "/front.jpg",
                                       digest());
        }
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // when its size is taken below.
        std::ofstream(folder / "manifest.json", std::ios::binary)
            << JSONCoding::prettyText(BackupManifestCoding::encode(manifest));
    }
    const auto fileMegabytes = static_cast<double>(std::filesystem::file_size(folder / "manifest.json")) / (1 << 20);
    std::size_t entries = 0;
    for (auto _ : state) {
        bench::ResidentPeakWatch watch;
        const auto manifest = CollectionBackupService::readManifest(folder);
        entries = manifest.checksums.size();
        // Read while the manifest is still alive, so the rise includes the finished map as well as
        // the text and the parsing.
        state.counters["rise_mb"] = watch.riseMegabytes();
    }
    std::filesystem::remove_all(folder);
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["file_mb"] = fileMegabytes;
    state.counters["rise_per_file"] = state.counters["rise_mb"] / fileMegabytes;
}
BENCHMARK(BM_BackupManifestReadResidentRise)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
