/*
 * Takes a chosen file through two worker calls, a parse that yields a preview and a commit that
 * imports it, and turns the outcomes into property changes. Both coroutines copy what the worker
 * needs before they suspend and check a QPointer once they resume, since the model can be
 * destroyed during the wait. The preview generation, advanced by each chosen file, decides whether
 * a finished call may still change what is shown.
 */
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

// The committed session is an optional that starts empty, and an empty optional never equals a
// session, so the first preview passes this test.
bool ImportViewModel::canCommit() const
{
    // A preview without rows has nothing to import.
    return m_preview && m_preview->rowsTotal > 0 && !m_previewing && !m_committing &&
           m_committedSession != m_preview->sessionID;
}

QCoro::Task<void> ImportViewModel::previewFile(std::filesystem::path file)
{
    setErrorMessage(std::nullopt);
    const std::uint64_t generation = ++m_previewGeneration;
    // What the page showed is of the earlier file: none of it stays under the one chosen now.
    setPreview(nullptr);
    setResult(std::nullopt);
    setPreviewing(true);
    const QPointer<ImportViewModel> self(this);
    std::optional<std::string> fileName;
    if (file.has_filename()) {
        fileName = file.filename().string();
    }
    // The worker gets its own copies and never reads the model, which the main thread may change
    // or destroy meanwhile. The policy is therefore the one set when the file was chosen.
    auto parsing = runOnWorker([services = m_services, file = std::move(file), fileName, policy = m_policy] {
        return services.wiring->importing().parse(file, fileName, policy);
    });
    auto outcome = co_await parsing;
    // Logged ahead of the check below, so a failure is recorded even when the model is gone or a
    // newer file has taken over.
    if (outcome.error) {
        UserFacingFailure::log(outcome.error, "import_preview");
    }
    // Two files chosen in a row take generations 1 and 2. When the first parse ends it finds 2
    // here and leaves without lowering the previewing flag, which now belongs to the second.
    if (!self || generation != m_previewGeneration) {
        co_return;
    }
    if (outcome.error) {
        setErrorMessage(PortabilityFailureText::describe(outcome.error, "feedback.unable_to_import"));
    } else {
        // The preview is in place before the previewing flag drops, so a listener that asks
        // canCommit on the activity signal sees both.
        setPreview(std::make_shared<const ImportPreview>(std::move(*outcome.value)));
    }
    setPreviewing(false);
}

QCoro::Task<ImportCommitOutcome> ImportViewModel::commit()
{
    // Refused before the error is cleared, so a second press during a running call changes nothing
    // on the page.
    if (m_committing || m_previewing) {
        co_return ImportCommitOutcome{};
    }
    setErrorMessage(std::nullopt);
    if (!m_preview || m_preview->rowsTotal == 0) {
        co_return ImportCommitOutcome{};
    }
    if (m_committedSession == m_preview->sessionID) {
        setErrorMessage(PortabilityFailureText::describe(
            std::make_exception_ptr(AppError::database("import-already-committed")), "feedback.unable_to_import"));
        co_return ImportCommitOutcome{.failed = true};
    }
    setCommitting(true);
    const QPointer<ImportViewModel> self(this);
    // Session and generation are copied now because previewFile may replace or clear m_preview
    // while the commit is awaited.
    const ImportSessionID session = m_preview->sessionID;
    const std::uint64_t generation = m_previewGeneration;
    // The captured shared pointer keeps the preview alive for the worker even if the model drops
    // its own reference.
    auto committing = runOnWorker([services = m_services, preview = m_preview, policy = m_policy] {
        return services.wiring->importing().commit(*preview, policy);
    });
    auto outcome = co_await committing;
    if (outcome.error) {
        UserFacingFailure::log(outcome.error, "import_commit");
    }
    ImportCommitOutcome committed{.imported = std::move(outcome.value), .failed = outcome.error != nullptr};
    if (!self) {
        co_return committed;
    }
    // Recorded whatever file is shown now, and before the committing flag drops, so canCommit
    // already refuses this session when the activity signal goes out.
    if (committed.imported) {
        m_committedSession = session;
    }
    // A file chosen meanwhile is what the page shows now; this outcome goes only to the caller's banner.
    if (generation == m_previewGeneration) {
        if (outcome.error) {
            setErrorMessage(PortabilityFailureText::describe(outcome.error, "feedback.unable_to_import"));
        } else {
            setResult(committed.imported);
        }
    }
    // Lowered for an outdated file too: only one commit runs at a time, so no other call owns this
    // flag.
    setCommitting(false);
    co_return committed;
}

void ImportViewModel::setErrorMessage(std::optional<std::string> message)
{
    assignProperty(this, m_errorMessage, std::move(message), &ImportViewModel::errorMessageChanged);
}

void ImportViewModel::setPreview(std::shared_ptr<const ImportPreview> preview)
{
    // Compares pointers, not contents: clearing an absent preview emits nothing, while a new parse
    // of the same file counts as a change.
    if (preview == m_preview) {
        return;
    }
    m_preview = std::move(preview);
    emit previewChanged();
}

void ImportViewModel::setResult(std::optional<ImportResult> result)
{
    assignProperty(this, m_result, std::move(result), &ImportViewModel::resultChanged);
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
