// Two installations syncing through the CouchDB-protocol test server while their passes are killed: every pass runs
// in a child process of this program, killed (SIGKILL) at a random moment between 0.01 and 0.40 s unless it ended
// first. Between passes each installation adds a copy, deletes one and edits the notes of one, only among the
// copies it owns, so no edit meets another. Then plain passes, and the check: every copy the edits leave is on both
// installations and the server with its notes, none deleted came back, neither has a conflict or a row waiting.
// With "move", both then move to a second server, one after the other as a collector with two computers does
// (Reset Sync, its first pass killed too), the later one having edited on the first server meanwhile; then killed
// rounds on the second server with the second installation's clock two hours behind, and the check against that
// server. A review the moves open (notes that differ on both sides with nothing to tell which came first) is settled
// as the collector would, keeping the copy of the installation that edited it last, and counted.
//
//     build/bench/sync_kill_runs [runs, 20] [seed] [move]
//
// One line per run; the exit status is 1 when a run ends unequal. Needs Node and the test server's modules
// (scripts/setup.sh). Internally `sync_kill_runs --pass <database file> <url> <user> <password> <database>
// <clock offset in minutes>` is the child: one pass, then "pass <status kind>".

#include "data/database/statement_values.h"
#include "data/providers/cloud_sync/couch_personal_sync_provider.h"
#include "data/stores/cloud_sync/cloud_sync_state_store.h"
#include "data/stores/collection/collection_store.h"
#include "data/stores/settings/settings_store.h"
#include "data/stores/sync_outbox/collection_sync_record_store.h"
#include "foundation/network/curl_http_transport.h"
#include "foundation/notifications/notification_center.h"
#include "foundation/time/clock_offset.h"
#include "generated_collection.h"
#include "services/cloud_sync/cloud_sync_coordinator.h"
#include "support/child_process.h"
#include "support/couch_test_server.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace tessavane {
namespace {

constexpr int generatedCards = 40;
constexpr int firstCopies = 12;
constexpr int killedRounds = 6;
constexpr int settlingRounds = 3;

CouchSyncLogin loginFrom(char** arguments)
{
    return CouchSyncLogin{arguments[0], arguments[1], arguments[2], arguments[3]};
}

std::shared_ptr<SQLiteDatabase> openDatabase(const std::filesystem::path& file)
{
    auto database = std::make_shared<SQLiteDatabase>(file);
    database->open();
    database->ensureSchema("1.0.0");
    return database;
}

int runOnePass(const std::filesystem::path& file, const CouchSyncLogin& login, std::chrono::minutes clockOffset)
{
    ISO8601::setClockOffset(clockOffset);
    // The passes' log lines stay beside the database, for a run that ends unequal.
    if (!std::freopen((file.parent_path() / "passes.log").c_str(), "a", stderr)) {
        return 3;
    }
    const auto database = openDatabase(file);
    NotificationCenter notifications;
    auto provider = std::make_shared<CouchPersonalSyncProvider>(CouchPersonalSyncProvider::Options{
        .login = [login] { return std::optional(login); },
        .transport = std::make_shared<CurlHTTPTransport>(),
        .database = database,
        .storageRoot = file.parent_path(),
    });
    CloudSyncCoordinator coordinator({.database = database, .provider = provider}, notifications);
    const auto status = coordinator.syncNow();
    std::cout << "pass " << static_cast<int>(status.kind) << std::endl;
    return 0;
}

// What the edits leave: each live copy by name with its notes, and the names deleted.
struct Expected {
    std::map<std::string, std::string> live;
    std::set<std::string> deleted;
};

class Installation {
public:
    Installation(std::string name, std::filesystem::path file)
        : name(std::move(name))
        , file(std::move(file))
    {
    }

    // Reset Sync, as the account change card offers it after the server address changed.
    void resetSync()
    {
        const auto database = openDatabase(file);
        CloudSyncStateStore(*database).resetSyncState();
        CollectionSyncRecordStore(*database).enqueueExistingPersonalEntitiesIfNeeded();
    }

    // Each open review settled as the collector would, choosing the copy of the installation that last edited or
    // deleted it; how many there were.
    int settleReviews(const Expected& expected)
    {
        const auto database = openDatabase(file);
        NotificationCenter notifications;
        auto provider = std::make_shared<CouchPersonalSyncProvider>(
            CouchPersonalSyncProvider::Options{.login = [] { return std::optional<CouchSyncLogin>(); },
                                               .transport = std::make_shared<CurlHTTPTransport>()});
        CloudSyncCoordinator coordinator({.database = database, .provider = provider}, notifications);
        const auto open = CloudSyncStateStore(*database).openConflicts();
        for (const auto& conflict : open) {
            // The copy this installation holds now, as the collector sees it.
            const auto held =
                database->queryOne("SELECT COALESCE(notes, '') FROM collection_items WHERE id = ?;",
                                   bindValues(conflict.entityID), [](SQLiteStatement& row) { return row.string(0); });
            const auto live = expected.live.find(conflict.entityID);
            const bool keepLocal = expected.deleted.contains(conflict.entityID)
                                       ? !held
                                       : held && live != expected.live.end() && *held == live->second;
            coordinator.resolveConflict(conflict.id, keepLocal);
        }
        return static_cast<int>(open.size());
    }

    // The generated catalog (the same on both), the first installation's copies, sync on.
    void create(bool withCopies)
    {
        const auto database = openDatabase(file);
        bench::fillGeneratedCollection(
            *database, {.cards = generatedCards, .items = withCopies ? firstCopies : 0, .ownedInTurn = true});
        if (!withCopies) {
            // The generator makes at least one copy.
            database->execute("DELETE FROM collection_items;");
            CollectionStore(*database).realignCollectionStacks();
        }
        SettingsStore(*database).setSetting("cloud_sync_enabled", "1");
    }

    // A copy added, one deleted and the notes of one edited, among the copies this installation owns.
    void edit(Expected& expected, std::vector<std::string>& owned, const std::string& tag, std::mt19937& random)
    {
        const auto database = openDatabase(file);
        CollectionStore collection(*database);
        CollectionItem item;
        item.id = CollectionItemID(name + "-" + tag);
        item.cardID = CardID("card-" + std::to_string(1 + random() % generatedCards));
        item.quantity = 1;
        item.createdAt = std::chrono::system_clock::now();
        item.updatedAt = item.createdAt;
        static_cast<void>(collection.insertCollectionItem(item, CollectionActivitySource::manual,
                                                          {.enqueueSync = true, .recordsActivity = true}));
        expected.live[item.id.rawValue()] = "";
        owned.push_back(item.id.rawValue());
        if (owned.size() > 2) {
            const auto index = random() % (owned.size() - 1);
            const auto gone = owned[index];
            owned.erase(owned.begin() + static_cast<std::ptrdiff_t>(index));
            collection.deleteCollectionItem(CollectionItemID(gone), true, CollectionActivitySource::manual);
            expected.live.erase(gone);
            expected.deleted.insert(gone);
        }
        const auto& noted = owned[random() % owned.size()];
        auto copy = collection.collectionItem(CollectionItemID(noted));
        if (copy) {
            copy->notes = name + " " + tag;
            collection.updateCollectionItem(*copy, {.enqueueSync = true, .recordsActivity = true});
            expected.live[noted] = *copy->notes;
        }
    }

    // A pass in a child process, killed after `killAfter` unless it ended; whether it was killed.
    bool pass(const std::string& self, const std::vector<std::string>& login,
              std::optional<std::chrono::milliseconds> killAfter)
    {
        std::vector<std::string> arguments{"--pass", file.string()};
        arguments.insert(arguments.end(), login.begin(), login.end());
        arguments.push_back(std::to_string(clockOffset.count()));
        testing::ChildProcess child(self, arguments, {});
        if (!killAfter) {
            const auto ended = child.waitForLineStartingWith("pass ", std::chrono::seconds(120));
            child.wait(std::chrono::seconds(30));
            return !ended;
        }
        if (child.waitForLineStartingWith("pass ", *killAfter)) {
            child.wait(std::chrono::seconds(30));
            return false;
        }
        child.signal(SIGKILL);
        child.wait(std::chrono::seconds(30));
        return true;
    }

    struct State {
        std::map<std::string, std::string> live;
        std::int64_t conflicts = 0;
        std::int64_t waiting = 0;
    };

    // The open conflicts and waiting rows, for a run that ends unequal.
    void describe()
    {
        const auto database = openDatabase(file);
        for (const auto& line :
             database->query("SELECT 'conflict ' || entity_id || ' ' || conflict_type FROM sync_conflicts UNION ALL "
                             "SELECT 'waiting ' || entity_id || ' ' || operation || ' ' || status || ' ' || "
                             "COALESCE(last_error, '') FROM sync_outbox WHERE status != 'acknowledged';",
                             {}, [](SQLiteStatement& row) { return row.string(0); })) {
            std::cout << "  " << name << ": " << line << std::endl;
        }
        std::cout << "  " << name << ": log " << (file.parent_path() / "passes.log").string() << std::endl;
    }

    State state()
    {
        const auto database = openDatabase(file);
        State read;
        for (const auto& [id, notes] :
             database->query("SELECT id, COALESCE(notes, '') FROM collection_items;", {},
                             [](SQLiteStatement& row) { return std::make_pair(row.string(0), row.string(1)); })) {
            read.live[id] = notes;
        }
        read.conflicts = database->scalarInt("SELECT COUNT(*) FROM sync_conflicts WHERE resolution = 'unresolved';");
        read.waiting = database->scalarInt("SELECT COUNT(*) FROM sync_outbox WHERE status != 'acknowledged';");
        return read;
    }

    std::string name;
    std::filesystem::path file;
    // How far this installation's clock is off, in its passes and its edits.
    std::chrono::minutes clockOffset{0};
};

struct RunResult {
    int passes = 0;
    int killed = 0;
    int reviews = 0;
    bool equal = false;
};

RunResult oneRun(int run, const testing::CouchTestServer& server, const testing::CouchTestServer* movedTo,
                 const std::string& self, const std::filesystem::path& folder, std::mt19937& random)
{
    const auto database = testing::CouchTestServer::freshDatabaseName();
    std::vector<std::string> login{server.url(), server.username(), server.password(), database};
    // What an earlier run of the same seed kept is no start for this one.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder / "a");
    std::filesystem::create_directories(folder / "b");
    Installation first("a", folder / "a" / "device.sqlite");
    Installation second("b", folder / "b" / "device.sqlite");
    first.create(true);
    second.create(false);
    RunResult result;
    Expected expected;
    std::map<std::string, std::vector<std::string>> owned;
    // The first copies are owned in turn.
    for (const auto& [id, notes] : first.state().live) {
        expected.live[id] = notes;
        owned[expected.live.size() % 2 == 0 ? "a" : "b"].push_back(id);
    }
    first.pass(self, login, std::nullopt);
    second.pass(self, login, std::nullopt);

    std::uniform_int_distribution<int> killMilliseconds(10, 400);
    const auto edit = [&](Installation& installation, const std::string& tag) {
        ISO8601::setClockOffset(installation.clockOffset);
        installation.edit(expected, owned[installation.name], std::to_string(run) + "-" + tag, random);
        ISO8601::setClockOffset(std::chrono::milliseconds(0));
    };
    const auto killedPass = [&](Installation& installation, const std::vector<std::string>& on) {
        result.passes += 1;
        if (installation.pass(self, on, std::chrono::milliseconds(killMilliseconds(random)))) {
            result.killed += 1;
        }
    };
    const auto killedRoundsOn = [&](const std::vector<std::string>& on, const std::string& prefix) {
        for (int round = 0; round < killedRounds; ++round) {
            for (auto* installation : {&first, &second}) {
                edit(*installation, prefix + std::to_string(round));
                killedPass(*installation, on);
            }
        }
    };
    const auto settle = [&](const std::vector<std::string>& on) {
        for (int round = 0; round < settlingRounds; ++round) {
            first.pass(self, on, std::nullopt);
            second.pass(self, on, std::nullopt);
        }
    };
    killedRoundsOn(login, "");
    settle(login);
    if (movedTo) {
        const std::vector<std::string> moved{movedTo->url(), movedTo->username(), movedTo->password(), database};
        // The first moves; its first pass there stops at the account change, the reset queues everything.
        first.pass(self, moved, std::nullopt);
        first.resetSync();
        killedPass(first, moved);
        first.pass(self, moved, std::nullopt);
        // The other goes on with the first server a while, its last edit never sent there, then moves.
        edit(second, "before-move");
        killedPass(second, login);
        edit(second, "unsent");
        second.pass(self, moved, std::nullopt);
        second.resetSync();
        killedPass(second, moved);
        second.pass(self, moved, std::nullopt);
        second.clockOffset = std::chrono::hours(-2);
        killedRoundsOn(moved, "moved-");
        settle(moved);
        result.reviews = first.settleReviews(expected) + second.settleReviews(expected);
        settle(moved);
        login = moved;
    }

    const auto a = first.state();
    const auto b = second.state();
    CouchPersonalSyncProvider reader(CouchPersonalSyncProvider::Options{
        .login =
            [login] {
                return std::optional(CouchSyncLogin{login[0], login[1], login[2], login[3]});
            },
        .transport = std::make_shared<CurlHTTPTransport>(),
    });
    std::set<std::string> onServer;
    for (const auto& record : reader.fetchCollectionSnapshot().live) {
        onServer.insert(record.recordName);
    }
    std::set<std::string> expectedNames;
    for (const auto& [id, notes] : expected.live) {
        expectedNames.insert(id);
    }
    int lost = 0;
    int revived = 0;
    int notesWrong = 0;
    for (const auto* each : {&a, &b}) {
        for (const auto& [id, notes] : expected.live) {
            const auto found = each->live.find(id);
            lost += found == each->live.end() ? 1 : 0;
            notesWrong += found != each->live.end() && found->second != notes ? 1 : 0;
        }
        for (const auto& [id, notes] : each->live) {
            if (expected.deleted.contains(id)) {
                revived += 1;
                std::cout << "  revived " << id << " on " << (each == &a ? "a" : "b") << std::endl;
            }
        }
    }
    result.equal = lost == 0 && revived == 0 && notesWrong == 0 && a.live == b.live && onServer == expectedNames &&
                   a.conflicts == 0 && b.conflicts == 0 && a.waiting == 0 && b.waiting == 0;
    std::cout << "run " << run << ": passes=" << result.passes << " killed=" << result.killed
              << " copies=" << expected.live.size() << " deleted=" << expected.deleted.size() << " lost=" << lost
              << " revived=" << revived << " notes_wrong=" << notesWrong
              << " server_equal=" << (onServer == expectedNames ? "yes" : "no") << " reviews=" << result.reviews
              << " conflicts=" << a.conflicts << "/" << b.conflicts << " waiting=" << a.waiting << "/" << b.waiting
              << " equal=" << (result.equal ? "yes" : "NO") << std::endl;
    if (!result.equal) {
        first.describe();
        second.describe();
    }
    return result;
}

int runAll(int runs, unsigned seed, bool move)
{
    if (!testing::CouchTestServer::isAvailable()) {
        std::cerr << "the CouchDB-protocol test server is not installed (scripts/setup.sh)\n";
        return 2;
    }
    const auto self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto folder = std::filesystem::temp_directory_path() / ("tessavane-sync-kill-" + std::to_string(seed));
    testing::CouchTestServer server;
    std::optional<testing::CouchTestServer> second;
    if (move) {
        second.emplace();
    }
    std::mt19937 random(seed);
    int unequal = 0;
    int killed = 0;
    int passes = 0;
    std::cout << "seed " << seed << std::endl;
    for (int run = 1; run <= runs; ++run) {
        const auto result =
            oneRun(run, server, second ? &*second : nullptr, self, folder / std::to_string(run), random);
        unequal += result.equal ? 0 : 1;
        killed += result.killed;
        passes += result.passes;
        // An unequal run's files are kept to be read.
        if (result.equal) {
            std::error_code ignored;
            std::filesystem::remove_all(folder / std::to_string(run), ignored);
        }
    }
    if (unequal == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::cout << "runs=" << runs << " passes=" << passes << " killed=" << killed << " unequal=" << unequal << std::endl;
    return unequal == 0 ? 0 : 1;
}

} // namespace
} // namespace tessavane

int main(int argc, char** argv)
{
    if (argc == 8 && std::string(argv[1]) == "--pass") {
        return tessavane::runOnePass(argv[2], tessavane::loginFrom(argv + 3), std::chrono::minutes(std::stoi(argv[7])));
    }
    const int runs = argc > 1 ? std::stoi(argv[1]) : 20;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : std::random_device{}();
    const bool move = argc > 3 && std::string(argv[3]) == "move";
    return tessavane::runAll(runs, seed, move);
}
