/*
 * Loads, clears and prepares the data recognition reads, with the heavy work on a worker and every
 * property written on the part's thread. A preparation goes through the visual index when there is
 * one and otherwise through the feature generation service; both send progress back as queued
 * calls and let their exceptions reach `prepareRecognition`, which sorts them into failure,
 * cancellation or success. The cancellation token exists only while a preparation runs. The shared
 * alive flag and the token are how the destructor reaches work that is still running.
 */
#include "features/settings/settings_recognition.h"

#include "data/stores/artwork/artwork_store.h"
#include "features/settings/settings_action_feedback.h"
#include "services/recognition/visual/image_feature_generation_service.h"
#include "services/recognition/visual/visual_card_index.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace tessavane {

namespace {

// Progress reports of work on a worker, applied on the part's thread in the order posted; dropped once the part
// is gone.
template <typename Apply> void postToRecognition(QObject* part, const std::shared_ptr<bool>& alive, Apply apply)
{
    // The queued call makes the flag's test run on the part's thread, where the destructor also
    // clears it, so neither side needs a lock.
    QMetaObject::invokeMethod(
        part,
        [alive, apply = std::move(apply)]() mutable {
            if (*alive) {
                apply();
            }
        },
        Qt::QueuedConnection);
}

bool isPreparationCancellation(const std::exception_ptr& error)
{
    // An exception pointer can't be asked for its type, so it is rethrown and caught again. The
    // pointer must not be null; the caller checks that first.
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

SettingsRecognition::SettingsRecognition(std::shared_ptr<SQLiteDatabase> database,
                                         std::shared_ptr<VisualCardIndex> visualCardIndex,
                                         std::shared_ptr<ImageFeatureGenerationService> featureGeneration,
                                         const SettingsActionFeedback& feedback, Reload reloadPage, QObject* parent)
    : QObject(parent)
    , m_database(std::move(database))
    , m_visualCardIndex(std::move(visualCardIndex))
    , m_featureGeneration(std::move(featureGeneration))
    , m_feedback(feedback)
    , m_reloadPage(std::move(reloadPage))
{
}

SettingsRecognition::~SettingsRecognition()
{
    *m_alive = false;
    // Empty unless a preparation is running. Cancelling asks the worker to end early, while the
    // flag cleared above drops the reports it has already queued.
    if (m_preparation) {
        m_preparation->cancel();
    }
}

template <typename Value, typename Incoming> void SettingsRecognition::assign(Value& field, Incoming&& value)
{
    assignProperty(this, field, std::forward<Incoming>(value), &SettingsRecognition::changed);
}

QCoro::Task<void> SettingsRecognition::loadStatus()
{
    // The worker gets its own share of the database instead of `this`, so the count does not
    // depend on the part still existing.
    auto database = m_database;
    auto counting = attemptOnWorker([database] { return ArtworkStore(*database).featureCounts(); });
    auto readiness = co_await std::move(counting);
    if (readiness.value) {
        assign(m_readiness, *readiness.value);
    }
    if (auto index = m_visualCardIndex) {
        auto reading = attemptOnWorker([index] { return index->detailedStatus(); });
        auto status = co_await std::move(reading);
        // A failed read keeps the last progress but empties the artwork status.
        if (status.value) {
            assign(m_visualIndexProgress, status.value->progress);
            assign(m_artworkStatus, std::optional(status.value->artwork));
        } else {
            assign(m_artworkStatus, std::optional<ArtworkIndexStatus>());
        }
    }
}

QCoro::Task<void> SettingsRecognition::clearRecognitionCache()
{
    auto database = m_database;
    auto clearing = attemptOnWorker([database] { ArtworkStore(*database).deleteAllFeatures(); });
    auto cleared = co_await std::move(clearing);
    // On failure the page is not reloaded, since the banner is all there is to show.
    if (cleared.error) {
        m_feedback.reportFailure("feedback.unable_to_clear_cache", "clear_recognition_cache", cleared.error);
        co_return;
    }
    co_await m_reloadPage();
    m_feedback.presentSuccess("feedback.recognition_cache_cleared");
}

void SettingsRecognition::setPreparing(bool preparing, double fraction)
{
    assign(m_isPreparingRecognition, preparing);
    assign(m_prepareProgressFraction, fraction);
}

QCoro::Task<void> SettingsRecognition::prepareRecognition()
{
    if (!m_featureGeneration) {
        co_return;
    }
    setPreparing(true, 0);
    m_preparation = CancellationToken();
    // A copy for the check after the work, independent of the member, which is reset at the end.
    const auto cancellation = *m_preparation;
    std::exception_ptr failure;
    try {
        if (m_visualCardIndex) {
            co_await prepareWithIndex();
        } else {
            co_await prepareWithoutIndex();
        }
    } catch (...) {
        // Kept for later because a coroutine may not await inside a catch handler, and the failure
        // path has to await the page's reload.
        failure = std::current_exception();
    }
    // Either sign is enough: a cancelled token, even if the work returned normally or failed with
    // some other error, or a thrown `CancellationError`.
    const bool cancelled = cancellation.isCancelled() || (failure && isPreparationCancellation(failure));
    if (failure && !cancelled) {
        // A failure is shown before the reload; the other two outcomes are shown after it, once
        // the page has its new values.
        m_feedback.reportFailure("feedback.unable_to_update", "prepare_recognition", failure);
        co_await m_reloadPage();
    } else {
        co_await m_reloadPage();
        if (cancelled) {
            m_feedback.presentInfo("feedback.cancelled");
        } else {
            m_feedback.presentSuccess("feedback.changes_saved");
        }
    }
    // Reset only after the reload, so the token and the busy flag cover the whole run.
    m_preparation.reset();
    setPreparing(false, 0);
}

QCoro::Task<void> SettingsRecognition::prepareWithIndex()
{
    auto index = m_visualCardIndex;
    const auto cancellation = *m_preparation;
    auto alive = m_alive;
    QPointer<SettingsRecognition> self(this);
    // Unlike the other worker calls here, this one does not collect the error in its result: an
    // exception comes out of the await and reaches the caller's catch.
    auto building = onWorker([index, cancellation, alive, self] {
        index->buildIndex(
            [alive, self](const VisualIndexProgress& progress) {
                if (!self) {
                    return;
                }
                // The callback runs during the build on the worker, so it only posts a copy of the
                // progress; the properties are assigned later on the part's thread.
                postToRecognition(self.data(), alive, [self, progress] {
                    self->assign(self->m_visualIndexProgress, progress);
                    // 50 indexed of 200 gives 0.25 and 210 of 200 is capped at 1.0. With no local
                    // images the fraction is 1.0, which also avoids dividing by zero.
                    const double fraction =
                        progress.totalWithLocalImages < 1
                            ? 1.0
                            : std::min(1.0, static_cast<double>(progress.indexed) / progress.totalWithLocalImages);
                    self->assign(self->m_prepareProgressFraction, fraction);
                });
            },
            cancellation);
    });
    co_await std::move(building);
}

QCoro::Task<void> SettingsRecognition::prepareWithoutIndex()
{
    auto service = m_featureGeneration;
    const auto cancellation = *m_preparation;
    auto alive = m_alive;
    QPointer<SettingsRecognition> self(this);
    const auto report = [alive, self](std::int64_t processed, std::int64_t total) {
        if (!self) {
            return;
        }
        postToRecognition(self.data(), alive, [self, processed, total] {
            // 30 processed of 120 gives 0.25; a total of 0 counts as finished, 1.0, instead of
            // dividing by zero.
            self->assign(self->m_prepareProgressFraction,
                         total < 1 ? 1.0 : static_cast<double>(processed) / static_cast<double>(total));
        });
    };
    auto generating =
        onWorker([service, cancellation, report] { service->prepareCachedImages(0, report, cancellation); });
    co_await std::move(generating);
}

} // namespace tessavane
