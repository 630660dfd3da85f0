#pragma once

#include "data/database/sqlite_database.h"
#include "data/repositories/sqlite_card_repository.h"
#include "data/support/catalog_fixture.h"
#include "features/condition/desktop_condition_view_model.h"
#include "services/condition/card_condition_analysis_service.h"
#include "support/held_workers.h"
#include "support/test_environment.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace tessavane::testing {

template <typename Condition> bool conditionEventually(Condition condition)
{
    return QTest::qWaitFor(condition, 10000);
}

// A condition analysis whose answer the test decides and, when gated, whose end the test releases. Records every
// session it is asked about. Frames are "prepared" without any processing.
class ScriptedConditionAnalysis final : public CardConditionAnalysisService {
public:
    struct Call {
        ConditionCaptureSession session;
        bool isGraded = false;
        bool experimentalSurface = false;
    };

    explicit ScriptedConditionAnalysis(bool gated = false)
        : m_open(!gated)
    {
    }
    ~ScriptedConditionAnalysis() override { release(); }

    CardConditionAnalysisResult analyze(const ConditionCaptureSession& session, bool isGraded, bool experimentalSurface,
                                        const CancellationToken&) const override
    {
        std::unique_lock lock(m_mutex);
        m_calls.push_back({session, isGraded, experimentalSurface});
        m_changed.notify_all();
        waitOutsideThePool(m_changed, lock, [this] { return m_open; });
        if (m_fails) {
            throw std::runtime_error("unreadable photo");
        }
        CardConditionAnalysisResult result;
        result.algorithmVersion = "condition-v1";
        result.suggested = SuggestedConditionRange{RawCardCondition::nearMint, RawCardCondition::lightlyPlayed, false};
        result.overallConfidence = 0.5 + 0.01 * static_cast<double>(m_calls.size());
        result.frontImage = session.frontFrames.back();
        if (!session.backFrames.empty()) {
            result.backImage = session.backFrames.back();
        }
        return result;
    }

    // Finds the card in every photo unless told it finds none.
    ConditionCaptureFrame normalizeCapture(const Bytes& imageData) const override
    {
        std::lock_guard lock(m_mutex);
        return {imageData, imageData, 0, 0, m_findsCard, std::chrono::system_clock::now()};
    }
    // A crop to the card: its frame is the outline.
    ConditionCaptureFrame normalizeCardCrop(const Bytes& imageData) const override
    {
        return {imageData, imageData, 0, 0, true, std::chrono::system_clock::now()};
    }

    // The analyses that start from now on wait for release().
    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void setFails(bool fails)
    {
        std::lock_guard lock(m_mutex);
        m_fails = fails;
    }
    void setFindsCard(bool finds)
    {
        std::lock_guard lock(m_mutex);
        m_findsCard = finds;
    }
    std::vector<Call> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable std::vector<Call> m_calls;
    bool m_findsCard = true;
    bool m_open;
    bool m_fails = false;
};

// The small catalog's database behind the repository facade: three owned copies, the Pikachu one graded.
struct ConditionCollection {
    TemporaryDirectory folder;
    std::shared_ptr<SQLiteDatabase> database = std::make_shared<SQLiteDatabase>(folder / "main.sqlite");
    std::shared_ptr<SQLiteCardRepository> repository;

    explicit ConditionCollection(bool withCopies = true)
    {
        database->open();
        database->ensureSchema("1.0.0");
        if (withCopies) {
            fillSmallCatalog(*database);
            database->execute("UPDATE collection_items SET is_graded = 1 WHERE id = 'item-pikachu-1';");
        }
        repository = std::make_shared<SQLiteCardRepository>(database, NotificationCenter::shared());
    }
};

// A small solid PNG: a picture the codec reads, of the given size.
inline QByteArray conditionTestPNG(int width = 40, int height = 56, QColor colour = Qt::darkBlue)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace tessavane::testing
