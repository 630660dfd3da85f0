/*
 * Runs the longer actions of the settings model as coroutines: clearing caches, preparing card
 * recognition, refreshing prices, and storing or removing credentials. The slow part of an action
 * goes to a worker, and the model's fields are assigned after the wait. Errors from
 * attemptOnWorker() come back as a value to report, while those from onWorker() are caught around
 * the co_await in prepareRecognition(). Progress of the recognition work returns as queued calls,
 * whereas price progress is read from the refresh service.
 */
#include "data/stores/artwork/artwork_store.h"
#include "features/feedback/user_action_feedback_center.h"
#include "features/settings/settings_view_model.h"
#include "foundation/concurrency/cancellation.h"
#include "foundation/keychain/keychain_credential_store.h"
#include "foundation/localization/localizable_resource.h"
#include "models/pricing/pricing_refresh_failure_text.h"
#include "services/images/image_cache_manager.h"
#include "services/pricing/pricing_refresh_service.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/visual_card_index.h"
#include "ui/concurrency/worker_call.h"

#include <QMetaObject>

#include <algorithm>

namespace tessavane {

namespace {

// Progress reports of work on a worker, applied on the model's thread in the order posted; dropped once the model
// is gone.
template <typename Apply> void postToSettingsModel(QObject* model, const std::shared_ptr<bool>& alive, Apply apply)
{
    QMetaObject::invokeMethod(
        model,
        [alive, apply = std::move(apply)]() mutable {
            // Read when the call runs rather than when it is posted, since the model may go away
            // while the report waits in the event queue.
            if (*alive) {
                apply();
            }
        },
        Qt::QueuedConnection);
}

// Tells a cancellation from a real failure by throwing the stored exception again and seeing which
// handler takes it. The pointer must not be null, which std::rethrow_exception() requires;
// prepareRecognition() tests it first.
bool isPreparationCancellation(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<void> SettingsViewModel::clearCache()
{
    auto cache = m_dependencies.imageCache;
    if (!cache) {
        co_return;
    }
    auto work1 = attemptOnWorker([cache] { cache->clearCatalogCache(); });
    auto cleared = co_await std::move(work1);
    // On failure the byte counts stay as they were, so the page does not claim space was freed.
    if (cleared.error) {
        reportFailure("feedback.unable_to_clear_cache", "clear_cache", cleared.error);
        co_return;
    }
    // Set to zero by hand, as this path does not go through load(); the reference artwork status
    // is then read separately.
    assign(m_cacheBytes, std::int64_t(0));
    assign(m_cardImageBytes, std::int64_t(0));
    assign(m_scanImageBytes, std::int64_t(0));
    assign(m_conditionImageBytes, std::int64_t(0));
    presentSuccess("feedback.cache_cleared");
    co_await readReferenceArtworkStatus();
}

QCoro::Task<void> SettingsViewModel::clearRecognitionCache()
{
    auto database = m_dependencies.database;
    auto work2 = attemptOnWorker([database] { ArtworkStore(*database).deleteAllFeatures(); });
    auto cleared = co_await std::move(work2);
    if (cleared.error) {
        reportFailure("feedback.unable_to_clear_cache", "clear_recognition_cache", cleared.error);
        co_return;
    }
    // Reloading comes before the message, so the success banner appears only after the reload has
    // finished.
    co_await load();
    presentSuccess("feedback.recognition_cache_cleared");
}

void SettingsViewModel::setPreparing(bool preparing, double fraction)
{
    assign(m_isPreparingRecognition, preparing);
    assign(m_prepareProgressFraction, fraction);
}

// Runs one preparation from start to end and reports it as saved, cancelled or failed. It needs
// the feature generation service even when the visual index does the work. In the three outcomes
// the model is reloaded, then the token is dropped and the progress state reset.
QCoro::Task<void> SettingsViewModel::prepareRecognition()
{
    if (!m_dependencies.featureGeneration) {
        co_return;
    }
    setPreparing(true, 0);
    // Must be set before either prepare method is called, because both dereference m_preparation
    // to pass the token to their worker.
    m_preparation = CancellationToken();
    // A copy of its own, so the check after the wait does not depend on the member still holding a
    // token.
    const auto cancellation = *m_preparation;
    std::exception_ptr failure;
    try {
        if (m_dependencies.visualCardIndex) {
            co_await prepareWithIndex();
        } else {
            co_await prepareWithoutIndex();
        }
    } catch (...) {
        // Kept for later because C++ forbids co_await inside a catch handler, and the handling
        // below has to await load().
        failure = std::current_exception();
    }
    // The token is asked as well as the exception: work that stops early and returns normally
    // after a cancel would otherwise be announced as saved.
    const bool cancelled = cancellation.isCancelled() || (failure && isPreparationCancellation(failure));
    if (failure && !cancelled) {
        reportFailure("feedback.unable_to_update", "prepare_recognition", failure);
        co_await load();
    } else {
        co_await load();
        if (cancelled) {
            if (m_feedback) {
                m_feedback->presentInfo(LocalizableResource{"feedback.cancelled"});
            }
        } else {
            presentSuccess("feedback.changes_saved");
        }
    }
    m_preparation.reset();
    setPreparing(false, 0);
}

// Builds the visual index on a worker and turns its progress into a fraction. Exceptions are left
// to prepareRecognition(), which sorts cancellations from failures.
QCoro::Task<void> SettingsViewModel::prepareWithIndex()
{
    auto index = m_dependencies.visualCardIndex;
    const auto cancellation = *m_preparation;
    auto alive = m_alive;
    QPointer<SettingsViewModel> self(this);
    auto work3 = onWorker([index, cancellation, alive, self] {
        index->buildIndex(
            [alive, self](const VisualIndexProgress& progress) {
                if (!self) {
                    return;
                }
                postToSettingsModel(self.data(), alive, [self, progress] {
                    self->assign(self->m_visualIndexProgress, progress);
                    // With no local images there is nothing to wait for, so the fraction is 1.
                    // Otherwise 30 indexed of 120 gives 0.25; the cast keeps this from being an
                    // integer division that yields 0, and the cap holds it at 1 if more are
                    // indexed than were counted.
                    const double fraction =
                        progress.totalWithLocalImages < 1
                            ? 1.0
                            : std::min(1.0, static_cast<double>(progress.indexed) / progress.totalWithLocalImages);
                    self->assign(self->m_prepareProgressFraction, fraction);
                });
            },
            cancellation);
    });
    co_await std::move(work3);
}

QCoro::Task<void> SettingsViewModel::prepareWithoutIndex()
{
    auto service = m_dependencies.featureGeneration;
    const auto cancellation = *m_preparation;
    auto alive = m_alive;
    QPointer<SettingsViewModel> self(this);
    // Called on the worker, so it only posts; the assignment itself happens later on the model's
    // thread. A total below 1 counts as complete, which also avoids a division by zero.
    const auto report = [alive, self](std::int64_t processed, std::int64_t total) {
        if (!self) {
            return;
        }
        postToSettingsModel(self.data(), alive, [self, processed, total] {
            self->assign(self->m_prepareProgressFraction,
                         total < 1 ? 1.0 : static_cast<double>(processed) / static_cast<double>(total));
        });
    };
    auto work4 = onWorker([service, cancellation, report] { service->prepareCachedImages(0, report, cancellation); });
    co_await std::move(work4);
}

void SettingsViewModel::pollPricingProgress()
{
    if (m_dependencies.pricingRefresh) {
        assign(m_pricingProgress, m_dependencies.pricingRefresh->progress());
    }
}

// Refreshes the collection's prices on a worker while m_pricingTimer runs. The summary of an
// earlier failure is cleared at the start, so it cannot be taken for the result of this run.
QCoro::Task<void> SettingsViewModel::refreshPrices()
{
    auto service = m_dependencies.pricingRefresh;
    if (!service) {
        co_return;
    }
    assign(m_isRefreshingPrices, true);
    assign(m_pricingFailureSummary, std::nullopt);
    if (m_feedback) {
        m_feedback->presentProgress(LocalizableResource{"feedback.refreshing_pricing"});
    }
    m_pricingTimer.start();
    auto work5 = attemptOnWorker([service] { service->refreshCollection(); });
    auto refreshed = co_await std::move(work5);
    // Stopped before either outcome is handled, so the timer does not keep running after the
    // refresh has ended, failed or not.
    m_pricingTimer.stop();
    if (refreshed.error) {
        reportFailure("feedback.unable_to_refresh_price", "refresh_collection_prices", refreshed.error);
    } else {
        // One more reading after the work is done, because the last timer tick may have come
        // before the final counts.
        pollPricingProgress();
        co_await load();
        presentPricingOutcome(service->progress());
    }
    assign(m_isRefreshingPrices, false);
}

// Chooses between the success banner and a warning by the error count alone. A refresh can finish
// without throwing and still have failed for some cards, which is the case handled here.
void SettingsViewModel::presentPricingOutcome(const PricingRefreshProgress& tally)
{
    if (tally.errors <= 0) {
        presentSuccess("feedback.price_refreshed");
        return;
    }
    // Counted as the pricing page counts its failed prices: by card variant.
    const auto title = PricingRefreshFailureText::title(std::max(tally.failedVariants, tally.errors));
    // Only the first failure is explained; when none was recorded, the text for the unknown
    // category is used.
    const auto detail = PricingRefreshFailureText::detail(tally.firstFailure.value_or(PricingFailureCategory::unknown));
    assign(m_pricingFailureSummary, title + ". " + detail);
    if (m_feedback) {
        m_feedback->present(UserActionFeedback::make(UserActionFeedbackKind::warning, title, detail));
    }
}

// Shared by the credential fields: typed refers to the model's own input field, which is emptied
// after a successful save. An empty field is ignored, so saving never overwrites a stored
// credential with nothing.
QCoro::Task<void> SettingsViewModel::storeCredential(std::string_view account, std::string& typed,
                                                     std::string_view operation)
{
    auto credentials = m_dependencies.credentials;
    if (typed.empty() || !credentials) {
        co_return;
    }
    // Copied for the worker, as the input field may be edited while the save runs and a
    // string_view does not own its text.
    const std::string value = typed;
    const std::string accountName(account);
    auto work6 = attemptOnWorker([credentials, value, accountName] { credentials->set(value, accountName); });
    auto stored = co_await std::move(work6);
    if (stored.error) {
        // The typed text is left in place here, so the user can try again without entering it
        // anew.
        reportFailure("feedback.unable_to_save_settings", operation, stored.error);
        co_return;
    }
    // Cleared directly through the reference and not through assign(), so the change signal has to
    // be emitted here.
    typed.clear();
    emit changed();
    co_await load();
    presentSuccess("feedback.credential_saved");
}

// Counterpart of storeCredential() for deletion. It leaves the typed input field alone and reloads
// the model before announcing success.
QCoro::Task<void> SettingsViewModel::removeCredential(std::string_view account, std::string_view operation)
{
    auto credentials = m_dependencies.credentials;
    if (!credentials) {
        co_return;
    }
    const std::string accountName(account);
    auto work7 = attemptOnWorker([credentials, accountName] { credentials->remove(accountName); });
    auto removed = co_await std::move(work7);
    if (removed.error) {
        reportFailure("feedback.unable_to_save_settings", operation, removed.error);
        co_return;
    }
    co_await load();
    presentSuccess("feedback.credential_removed");
}

QCoro::Task<void> SettingsViewModel::saveEbayToken()
{
    co_await storeCredential(ebayAccount, m_ebayToken, "save_ebay_token");
}

QCoro::Task<void> SettingsViewModel::clearEbayToken()
{
    co_await removeCredential(ebayAccount, "clear_ebay_token");
}

QCoro::Task<void> SettingsViewModel::savePriceChartingKey()
{
    co_await storeCredential(priceChartingAccount, m_priceChartingKey, "save_pricecharting_key");
}

QCoro::Task<void> SettingsViewModel::clearPriceChartingKey()
{
    co_await removeCredential(priceChartingAccount, "clear_pricecharting_key");
}

} // namespace tessavane
