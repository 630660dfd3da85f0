/*
 * Brings the stored newest price observations back in line on a background thread. The owner calls
 * start() once, run() checks the store and then works through the cards step by step, and the
 * atomic m_finished tells other threads when that is over. The destructor stops and joins the
 * worker while the members it uses still exist.
 */
#include "services/pricing/newest_price_observation_rebuild.h"

#include "data/database/sqlite_database.h"
#include "data/stores/pricing/pricing_store.h"
#include "foundation/errors/app_error.h"
#include "foundation/logging/app_logger.h"

#include <optional>
#include <string>

namespace tessavane {

NewestPriceObservationRebuild::NewestPriceObservationRebuild(std::shared_ptr<SQLiteDatabase> database)
    : m_database(std::move(database))
{
}

NewestPriceObservationRebuild::~NewestPriceObservationRebuild()
{
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

void NewestPriceObservationRebuild::start()
{
    // A thread whose function has returned stays joinable until it is joined, so this also refuses
    // a second start after the work is done.
    if (m_worker.joinable() || m_finished.load()) {
        return;
    }
    m_worker = std::jthread([this](std::stop_token stop) { run(stop); });
}

void NewestPriceObservationRebuild::run(std::stop_token stop)
{
    AppLogger log(AppLogCategory::database);
    try {
        PricingStore store(*m_database);
        // Taken before the check, so that a file opened anew during the check already ends the
        // first pass of the loop.
        const auto connection = m_database->contentStamp();
        if (!store.beginNewestObservationRebuildUnlessCurrent()) {
            m_finished = true;
            return;
        }
        log.info("newest price observations are rebuilt: they do not describe the stored observations");
        std::string after;
        while (!stop.stop_requested()) {
            // A file opened anew meanwhile (a catalog swap) is checked by whatever opened it; these steps were
            // for the file before it.
            const auto now = m_database->contentStamp();
            if (connection && now && now->connection != connection->connection) {
                break;
            }
            const auto next = store.rebuildNewestObservationsStep(after, cardsPerStep);
            if (!next) {
                log.info("newest price observations rebuilt");
                break;
            }
            after = *next;
            // Lets the calls that waited for this step have the connection before the next one.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } catch (...) {
        // An exception leaving the thread's function would terminate the process, so it ends here
        // as a log line.
        log.error("newest price observation rebuild stopped: " + describeError(std::current_exception()));
    }
    m_finished = true;
}

} // namespace tessavane
