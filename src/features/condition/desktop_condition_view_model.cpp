/*
 * Keeps the condition page's state on the main thread and sends the read of the offered copies and
 * the photo analysis to worker threads. Property setters share one compare-and-assign helper, so a
 * signal goes out only for a real change and after the field has its new value. The slot
 * operations are built from those setters. Both coroutines copy what the worker needs before they
 * suspend, then check that the view model still exists. The front image's generation number ties a
 * run to the photo it began with.
 */
#include "features/condition/desktop_condition_view_model.h"

#include "data/repositories/collection_repository.h"
#include "foundation/ids/uuid.h"
#include "foundation/localization/l10n.h"
#include "services/condition/card_condition_analysis_service.h"
#include "services/feedback/user_facing_failure.h"
#include "ui/concurrency/worker_call.h"

#include <QPointer>

#include <chrono>
#include <exception>
#include <utility>

namespace tessavane {
namespace {

using ConditionBytes = std::vector<std::uint8_t>;

// Copies the bytes, so the worker owns its input while a slot is changed or emptied. Empty data
// gives an empty vector.
ConditionBytes conditionBytes(const QByteArray& data)
{
    const auto* begin = reinterpret_cast<const std::uint8_t*>(data.constData());
    return ConditionBytes(begin, begin + data.size());
}

QString conditionText(const char* key)
{
    return QString::fromStdString(L10n::text(key));
}

// Assigns and tells whether anything changed.
template <typename Value> bool conditionAssign(Value& field, Value value)
{
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

} // namespace

DesktopConditionViewModel::DesktopConditionViewModel(DesktopConditionDependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
}

// The generation and the crop mark change before the signal, so listeners see them in step with
// the new bytes. Equal bytes change nothing here, which is why the callers handle that case
// themselves.
void DesktopConditionViewModel::setFrontData(std::optional<QByteArray> data)
{
    if (conditionAssign(m_frontData, std::move(data))) {
        ++m_frontGeneration;
        m_frontIsCardCrop = false;
        emit frontDataChanged();
    }
}

void DesktopConditionViewModel::setBackData(std::optional<QByteArray> data)
{
    if (conditionAssign(m_backData, std::move(data))) {
        emit backDataChanged();
    }
}

void DesktopConditionViewModel::setFrontFileName(std::optional<QString> name)
{
    if (conditionAssign(m_frontFileName, std::move(name))) {
        emit frontFileNameChanged();
    }
}

void DesktopConditionViewModel::setBackFileName(std::optional<QString> name)
{
    if (conditionAssign(m_backFileName, std::move(name))) {
        emit backFileNameChanged();
    }
}

void DesktopConditionViewModel::setResult(std::optional<CardConditionAnalysisResult> result)
{
    if (conditionAssign(m_result, std::move(result))) {
        emit resultChanged();
    }
}

void DesktopConditionViewModel::setIsAnalyzing(bool analyzing)
{
    if (conditionAssign(m_isAnalyzing, analyzing)) {
        emit isAnalyzingChanged();
    }
}

void DesktopConditionViewModel::setErrorMessage(std::optional<QString> message)
{
    if (conditionAssign(m_errorMessage, std::move(message))) {
        emit errorMessageChanged();
    }
}

void DesktopConditionViewModel::setSlotValidationMessage(std::optional<QString> message)
{
    if (conditionAssign(m_slotValidationMessage, std::move(message))) {
        emit slotValidationMessageChanged();
    }
}

void DesktopConditionViewModel::setItems(std::vector<CollectionItemRecord> items)
{
    if (conditionAssign(m_items, std::move(items))) {
        emit itemsChanged();
    }
}

void DesktopConditionViewModel::setSelectedItemID(std::optional<CollectionItemID> id)
{
    if (conditionAssign(m_selectedItemID, std::move(id))) {
        emit selectedItemIDChanged();
    }
}

// A changed front raises the generation twice, here and in setFrontData, say from 4 to 6. The size
// of the step is irrelevant, as a run only compares for equality.
void DesktopConditionViewModel::apply(QByteArray data, QString fileName, CardSide side)
{
    if (side == CardSide::front) {
        // Even the same bytes again replace the front: what ran on the old one no longer counts.
        ++m_frontGeneration;
        setFrontData(std::move(data));
        // Needed for equal bytes: setFrontData then leaves the mark alone, and an ordinary photo
        // would go on counting as a crop.
        m_frontIsCardCrop = false;
        setFrontFileName(std::move(fileName));
        setSlotValidationMessage(std::nullopt);
        setResult(std::nullopt);
        return;
    }
    setBackData(std::move(data));
    setBackFileName(std::move(fileName));
    setSlotValidationMessage(std::nullopt);
}

void DesktopConditionViewModel::applyFrontCardCrop(QByteArray data)
{
    // Raised here too, because a crop equal to the current bytes passes setFrontData without
    // effect, yet the photo is now analysed in another way.
    ++m_frontGeneration;
    setFrontData(std::move(data));
    // Must follow setFrontData, which clears the mark whenever the bytes differ.
    m_frontIsCardCrop = true;
    setSlotValidationMessage(std::nullopt);
    setResult(std::nullopt);
}

// False without a result, and also for a result that carries no front image.
bool DesktopConditionViewModel::resultFoundNoCard() const
{
    return m_result && m_result->frontImage && !m_result->frontImage->didDetectQuad;
}

void DesktopConditionViewModel::remove(CardSide side)
{
    if (side == CardSide::front) {
        setFrontData(std::nullopt);
        setFrontFileName(std::nullopt);
        setSlotValidationMessage(std::nullopt);
        setResult(std::nullopt);
        return;
    }
    setBackData(std::nullopt);
    setBackFileName(std::nullopt);
    setSlotValidationMessage(std::nullopt);
}

void DesktopConditionViewModel::clearAll()
{
    setFrontData(std::nullopt);
    setFrontFileName(std::nullopt);
    setSlotValidationMessage(std::nullopt);
    setResult(std::nullopt);
    setBackData(std::nullopt);
    setBackFileName(std::nullopt);
    setErrorMessage(std::nullopt);
}

QCoro::Task<void> DesktopConditionViewModel::load()
{
    const QPointer<DesktopConditionViewModel> self(this);
    std::vector<CollectionItemRecord> items;
    if (const auto store = m_dependencies.store) {
        try {
            // Named before it is awaited: GCC 12 destroys the captures of an awaited temporary twice.
            auto reading = onWorker([store] { return store->recentlyAdded(offeredItemLimit); });
            items = co_await std::move(reading);
        } catch (...) {
            items.clear();
        }
    }
    if (!self) {
        co_return;
    }
    // A missing store, a failed read and an empty collection all arrive as an empty list, which
    // replaces that of an earlier load.
    setItems(std::move(items));
    if (!m_selectedItemID && !m_items.empty()) {
        setSelectedItemID(m_items.front().item.id);
    }
}

bool DesktopConditionViewModel::selectedItemIsGraded() const
{
    if (!m_selectedItemID) {
        return false;
    }
    for (const auto& record : m_items) {
        if (record.item.id == *m_selectedItemID) {
            return record.item.isGraded;
        }
    }
    // A selected id outside the loaded list counts as not graded.
    return false;
}

QCoro::Task<void> DesktopConditionViewModel::analyze()
{
    if (!m_frontData) {
        co_return;
    }
    setIsAnalyzing(true);
    setErrorMessage(std::nullopt);
    // From here to the worker call the run takes its snapshot on the main thread. The worker uses
    // these copies and no members, so later edits to the slots or the selection do not reach it.
    const std::uint64_t generation = m_frontGeneration;
    const QPointer<DesktopConditionViewModel> self(this);
    const auto service = m_dependencies.conditionAnalysis;
    // The session carries a copy id in any case, so a random one fills in when nothing is
    // selected.
    const CollectionItemID itemID =
        m_selectedItemID ? *m_selectedItemID : CollectionItemID(UUID::random().lowercasedString());
    const bool graded = selectedItemIsGraded();
    const bool frontIsCardCrop = m_frontIsCardCrop;
    ConditionBytes front = conditionBytes(*m_frontData);
    std::optional<ConditionBytes> back;
    if (m_backData) {
        back = conditionBytes(*m_backData);
    }

    std::optional<CardConditionAnalysisResult> analysed;
    // Carries the exception out of the catch block, to be reported only if the view model still
    // exists and the run is current.
    std::exception_ptr failure;
    try {
        auto analysing = onWorker([service, front = std::move(front), back = std::move(back), itemID, graded,
                                   frontIsCardCrop]() -> CardConditionAnalysisResult {
            if (!service) {
                throw std::runtime_error("no condition analysis");
            }
            ConditionCaptureSession session;
            session.id = ConditionAnalysisID(UUID::random().lowercasedString());
            session.collectionItemID = itemID;
            session.frontFrames = {frontIsCardCrop ? service->normalizeCardCrop(front)
                                                   : service->normalizeCapture(front)};
            if (back) {
                session.backFrames = {service->normalizeCapture(*back)};
            }
            session.createdAt = std::chrono::system_clock::now();
            return service->analyze(session, graded, false);
        });
        analysed = co_await std::move(analysing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    // A run started at generation 3 that ends at 5 publishes neither its result nor its error.
    if (generation == m_frontGeneration) {
        if (failure) {
            UserFacingFailure::log(failure, "condition.analyze");
            setErrorMessage(conditionText("condition.analysis_failed"));
        } else {
            setResult(std::move(analysed));
        }
    }
    // Comes after the result, so listeners do not see the run ended with the old result still in
    // place. A stale run lowers the flag as well; otherwise the page would stay busy and refuse
    // the next run.
    setIsAnalyzing(false);
}

} // namespace tessavane
