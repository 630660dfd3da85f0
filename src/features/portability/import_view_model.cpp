#include "features/portability/import_view_model.h"

#include "features/portability/portability_failure_text.h"
#include "features/portability/portability_wiring.h"
#include "foundation/errors/app_error.h"
#include "services/feedback/user_facing_failure.h"
#include "services/portability/collection_import_service.h"
#include "ui/concurrency/worker_call.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

namespace tessavane {
ImportViewModel::ImportViewModel(PortabilityServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

void ImportViewModel::setPolicy(ImportCollisionPolicy policy)
{
    assignProperty(this, m_policy, policy, &ImportViewModel::policyChanged);
}

bool ImportViewModel::canCommit() const
{
    // A preview without rows has nothing to import.
    return m_preview && m_preview->rowsTotal > 0 && !m_previewing && !m_committing &&
           m_committedSession != m_preview->sessionID;
}

bool ImportViewModel::resultIsOfPreview() const
{
    return m_result && m_preview && m_committedSession == m_preview->sessionID;
}

QCoro::Task<void> ImportViewModel::previewFile(std::filesystem::path file)
{
    setErrorMessage(std::nullopt);
    const std::uint64_t generation = ++m_previewGeneration;
    setPreviewing(true);
    const QPointer<ImportViewModel> self(this);
    std::optional<std::string> fileName;
    if (file.has_filename()) {
        fileName = file.filename().string();
    }
    auto parsing = runOnWorker([services = m_services, file = std::move(file), fileName, policy = m_policy] {
        return services.wiring->importing().parse(file, fileName, policy);
    });
    auto outcome = co_await parsing;
    if (outcome.error) {
        UserFacingFailure::log(outcome.error, "import_preview");
    }
    if (!self || generation != m_previewGeneration) {
        co_return;
    }
    if (outcome.error) {
        setErrorMessage(PortabilityFailureText::describe(outcome.error, "feedback.unable_to_import"));
    } else {
        m_preview = std::make_shared<const ImportPreview>(std::move(*outcome.value));
        emit previewChanged();
    }
    setPreviewing(false);
}

QCoro::Task<bool> ImportViewModel::commit()
{
    if (m_committing || m_previewing) {
        co_return false;
    }
    setErrorMessage(std::nullopt);
    if (!m_preview || m_preview->rowsTotal == 0) {
        co_return false;
    }
    if (m_committedSession == m_preview->sessionID) {
        setErrorMessage(PortabilityFailureText::describe(
            std::make_exception_ptr(AppError::database("import-already-committed")), "feedback.unable_to_import"));
        co_return false;
    }
    setCommitting(true);
    const QPointer<ImportViewModel> self(this);
    const ImportSessionID session = m_preview->sessionID;
    auto committing = runOnWorker([services = m_services, preview = m_preview, policy = m_policy] {
        return services.wiring->importing().commit(*preview, policy);
    });
    auto outcome = co_await committing;
    if (outcome.error) {
        UserFacingFailure::log(outcome.error, "import_commit");
    }
    if (!self) {
        co_return !outcome.error;
    }
    if (outcome.error) {
        setErrorMessage(PortabilityFailureText::describe(outcome.error, "feedback.unable_to_import"));
    } else {
        m_committedSession = session;
        assignProperty(this, m_result, std::move(*outcome.value), &ImportViewModel::resultChanged);
    }
    setCommitting(false);
    co_return !outcome.error;
}

void ImportViewModel::setErrorMessage(std::optional<std::string> message)
{
    assignProperty(this, m_errorMessage, std::move(message), &ImportViewModel::errorMessageChanged);
}

void ImportViewModel::setPreviewing(bool previewing)
{
    assignProperty(this, m_previewing, previewing, &ImportViewModel::activityChanged);
}

void ImportViewModel::setCommitting(bool committing)
{
    assignProperty(this, m_committing, committing, &ImportViewModel::activityChanged);
}

} // namespace tessavane
