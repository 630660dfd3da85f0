#pragma once

#include "foundation/concurrency/cancellation.h"
#include "models/artwork/artwork_index_status.h"
#include "models/recognition/recognition_readiness.h"
#include "models/recognition/visual_index_progress.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tessavane {

class ImageFeatureGenerationService;
class SettingsActionFeedback;
class SQLiteDatabase;
class VisualCardIndex;

// The settings page's recognition: its readiness, the visual index's progress, and preparing or clearing what
// recognition reads. Preparing and clearing reload the page; preparing ends when the part goes. Main thread only.
class SettingsRecognition final : public QObject {
    Q_OBJECT

public:
    using Reload = std::function<QCoro::Task<void>()>;

    // Without a visual index, preparation generates the cached images' features; without either it does nothing.
    SettingsRecognition(std::shared_ptr<SQLiteDatabase> database, std::shared_ptr<VisualCardIndex> visualCardIndex,
                        std::shared_ptr<ImageFeatureGenerationService> featureGeneration,
                        const SettingsActionFeedback& feedback, Reload reloadPage, QObject* parent = nullptr);
    ~SettingsRecognition() override;

    const RecognitionReadiness& readiness() const { return m_readiness; }
    const VisualIndexProgress& visualIndexProgress() const { return m_visualIndexProgress; }
    bool isPreparingRecognition() const { return m_isPreparingRecognition; }
    double prepareProgressFraction() const { return m_prepareProgressFraction; }

    // Reads the readiness and the index's status; a failed read keeps what is shown.
    QCoro::Task<void> loadStatus();
    QCoro::Task<void> clearRecognitionCache();
    QCoro::Task<void> prepareRecognition();

signals:
    void changed();

private:
    template <typename Value, typename Incoming> void assign(Value& field, Incoming&& value);
    void setPreparing(bool preparing, double fraction);
    QCoro::Task<void> prepareWithoutIndex();
    QCoro::Task<void> prepareWithIndex();

    std::shared_ptr<SQLiteDatabase> m_database;
    std::shared_ptr<VisualCardIndex> m_visualCardIndex;
    std::shared_ptr<ImageFeatureGenerationService> m_featureGeneration;
    const SettingsActionFeedback& m_feedback;
    Reload m_reloadPage;
    RecognitionReadiness m_readiness;
    VisualIndexProgress m_visualIndexProgress;
    std::optional<ArtworkIndexStatus> m_artworkStatus;
    bool m_isPreparingRecognition = false;
    double m_prepareProgressFraction = 0;
    std::optional<CancellationToken> m_preparation;
    // Drops the progress reports of a preparation that outlives the part.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tessavane
