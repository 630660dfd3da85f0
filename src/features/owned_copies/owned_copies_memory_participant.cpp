#include "features/owned_copies/owned_copies_memory_participant.h"

#include "features/owned_copies/owned_copies_view_model.h"

#include <QCoreApplication>
#include <QThread>

#include <future>
#include <memory>

namespace tessavane {

OwnedCopiesMemoryParticipant::OwnedCopiesMemoryParticipant(OwnedCopiesViewModel* model, std::string participantID)
    : m_model(model)
    , m_participantID(std::move(participantID))
{
}

MemoryPressureCleanupReport OwnedCopiesMemoryParticipant::emptyReport() const
{
    return {m_participantID, 0, 0, {}};
}

MemoryPressureCleanupReport OwnedCopiesMemoryParticipant::handleMemoryPressure(const MemoryPressureEvent& event)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return emptyReport();
    }
    if (QThread::currentThread() == application->thread()) {
        OwnedCopiesViewModel* model = m_model.data();
        return model ? model->handleMemoryPressure(event) : emptyReport();
    }
    auto answer = std::make_shared<std::promise<MemoryPressureCleanupReport>>();
    auto report = answer->get_future();
    // The pointer is read on the main thread only, where the model lives and goes.
    QMetaObject::invokeMethod(
        application,
        [model = m_model, event, answer, empty = emptyReport()] {
            answer->set_value(model ? model->handleMemoryPressure(event) : empty);
        },
        Qt::QueuedConnection);
    if (report.wait_for(handOverLimit) != std::future_status::ready) {
        return emptyReport();
    }
    return report.get();
}

} // namespace tessavane
