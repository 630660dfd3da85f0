/*
 * Runs the catalog match operations on a worker and publishes their outcome through one change
 * signal. Every operation copies the database pointer and the alive flag before it suspends: the
 * first keeps the database in existence for the worker, the second tells the resumed coroutine
 * whether the model still exists. Members may be touched after a suspension only once that flag
 * has been checked.
 */
#include "features/catalog/catalog_release_review_model.h"

#include "data/stores/catalog_distribution/catalog_reconciliation_store.h"
#include "foundation/localization/l10n.h"
#include "ui/concurrency/worker_call.h"

#include <algorithm>

namespace tessavane {

namespace {

// Empty parts are not dropped, so a card without a number ends in a separator.
std::string dottedCardLine(const std::string& first, const std::string& second, const std::string& third)
{
    return first + " \u00B7 " + second + " \u00B7 " + third;
}

} // namespace

CatalogReleaseReviewModel::CatalogReleaseReviewModel(std::shared_ptr<SQLiteDatabase> database, QObject* parent)
    : QObject(parent)
    , m_database(std::move(database))
{
}

std::int64_t CatalogReleaseReviewModel::exactCount() const
{
    return std::count_if(m_candidates.begin(), m_candidates.end(),
                         [](const CatalogMatchCandidate& candidate) { return candidate.isExact; });
}

std::string CatalogReleaseReviewModel::failureText()
{
    return L10n::resolved("catalog_release.failed", "The catalog change could not be completed.", {});
}

std::string CatalogReleaseReviewModel::currentLine(const CatalogMatchCandidate& candidate)
{
    return dottedCardLine(candidate.title, candidate.setName, candidate.collectorNumber);
}

std::string CatalogReleaseReviewModel::officialLine(const CatalogMatchCandidate& candidate)
{
    return dottedCardLine(candidate.officialTitle, candidate.officialSetName, candidate.officialNumber);
}

void CatalogReleaseReviewModel::dismissMessage()
{
    setMessage(std::nullopt);
}

// Signals only a real difference, so a reload that finds the same matches does not make listeners
// rebuild.
void CatalogReleaseReviewModel::setCandidates(std::vector<CatalogMatchCandidate> candidates)
{
    if (m_candidates != candidates) {
        m_candidates = std::move(candidates);
        emit changed();
    }
}

void CatalogReleaseReviewModel::setMessage(std::optional<std::string> message)
{
    if (m_message != message) {
        m_message = std::move(message);
        emit changed();
    }
}

// A failed read carries no value and becomes an empty list, without setting the message.
QCoro::Task<void> CatalogReleaseReviewModel::reload()
{
    auto database = m_database;
    auto alive = m_alive;
    auto work1 = attemptOnWorker([database] { return CatalogReconciliationStore(*database).pendingCatalogMatches(); });
    auto read = co_await std::move(work1);
    if (*alive) {
        setCandidates(read.value.value_or(std::vector<CatalogMatchCandidate>{}));
    }
}

// The id is taken by value because the coroutine and its worker call can outlive the caller's
// string.
QCoro::Task<void> CatalogReleaseReviewModel::replace(std::string sourceCardID)
{
    auto replacement = runReplacement(
        [sourceCardID](CatalogReconciliationStore& store) { store.replaceProvisionalCard(sourceCardID); });
    co_await std::move(replacement);
}

// The store's result is dropped; the reload that follows shows what is left.
QCoro::Task<void> CatalogReleaseReviewModel::replaceAll()
{
    auto replacement = runReplacement(
        [](CatalogReconciliationStore& store) { static_cast<void>(store.replaceAllExactProvisionalMatches()); });
    co_await std::move(replacement);
}

// The change runs inside the worker call, so it must carry its own values and leave the model
// alone. The flag is checked before the error, since setting the message already touches the
// model. The message stays through later successes until it is dismissed.
QCoro::Task<void> CatalogReleaseReviewModel::runReplacement(std::function<void(CatalogReconciliationStore&)> change)
{
    auto database = m_database;
    auto alive = m_alive;
    auto work = attemptOnWorker([database, change] {
        CatalogReconciliationStore store(*database);
        change(store);
    });
    auto replaced = co_await std::move(work);
    if (!*alive) {
        co_return;
    }
    if (replaced.error) {
        setMessage(failureText());
        co_return;
    }
    co_await reload();
}

// The decision text goes to the store as given. The outcome of the call is not examined.
QCoro::Task<void> CatalogReleaseReviewModel::decide(std::string sourceCardID, std::string decision)
{
    auto database = m_database;
    auto alive = m_alive;
    auto work4 = attemptOnWorker([database, sourceCardID, decision] {
        CatalogReconciliationStore(*database).decideProvisionalMatch(sourceCardID, decision);
    });
    co_await std::move(work4);
    if (*alive) {
        co_await reload();
    }
}

} // namespace tessavane
