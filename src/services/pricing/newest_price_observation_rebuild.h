#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <stop_token>
#include <thread>

namespace tessavane {

class SQLiteDatabase;

// Rebuilds the kept newest price observations of an opened file whose ones no longer describe its observations (a
// file of a build without them, a backup made before them), on a thread of its own and a few hundred cards per
// transaction, so every other call of the connection waits at most one step. Reads search the observations
// themselves until it has finished; writes meanwhile keep the rows of their own keys.
class NewestPriceObservationRebuild {
public:
    static constexpr std::int64_t cardsPerStep = 200;

    explicit NewestPriceObservationRebuild(std::shared_ptr<SQLiteDatabase> database);
    // Stops a rebuild between two steps and waits for it; the next open starts again.
    ~NewestPriceObservationRebuild();
    NewestPriceObservationRebuild(const NewestPriceObservationRebuild&) = delete;
    NewestPriceObservationRebuild& operator=(const NewestPriceObservationRebuild&) = delete;

    // Checks the file and rebuilds when needed; later calls do nothing.
    void start();
    // True once the check, and the rebuild it called for, have ended (also after a failure or a stop).
    bool hasFinished() const { return m_finished.load(); }

private:
    void run(std::stop_token stop);

    std::shared_ptr<SQLiteDatabase> m_database;
    std::atomic<bool> m_finished{false};
    // Last: stopped and joined first when the rebuild goes.
    std::jthread m_worker;
};

} // namespace tessavane
