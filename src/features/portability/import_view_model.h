#pragma once

#include "features/portability/portability_services.h"
#include "models/portability/import_preview.h"

#include <QCoroTask>
#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tessavane {

// What one commit did, for its banner: the import it made, or that it failed; neither when there was nothing to
// import.
struct ImportCommitOutcome {
    std::optional<ImportResult> imported;
    bool failed = false;
};

// One import at a time: a file read and matched against the catalog into a preview under the chosen collision
// policy, then the preview committed into the collection. The file is handed to the import service by its path on a
// worker, which reads it as it parses, so a large file never holds the window. A preview is committed once: a commit
// is refused while a preview or a commit runs and after the preview was imported, until a new preview is made; of
// overlapping previews only the newest is kept. The model shows only the file chosen last: choosing one clears the
// earlier file's preview, result and error, and an earlier file's commit that ends later shows nothing of it. A
// failure is logged and worded in `errorMessage`. Main thread only.
class ImportViewModel : public QObject {
    Q_OBJECT

public:
    explicit ImportViewModel(PortabilityServices services, QObject* parent = nullptr);

    // The file chosen last, once parsed; null before, while it is read and when it could not be. A commit leaves it.
    const ImportPreview* preview() const { return m_preview.get(); }
    // The import of the file chosen last; none before it was imported.
    const std::optional<ImportResult>& result() const { return m_result; }
    // Changing it recomputes nothing: the preview records the policy it was made under, the commit uses the current.
    ImportCollisionPolicy policy() const { return m_policy; }
    void setPolicy(ImportCollisionPolicy policy);
    // The text of the last failed preview or commit; cleared when one starts.
    const std::optional<std::string>& errorMessage() const { return m_errorMessage; }
    bool isPreviewing() const { return m_previewing; }
    bool isCommitting() const { return m_committing; }
    // A preview with rows not yet imported, with nothing running.
    bool canCommit() const;

    QCoro::Task<void> previewFile(std::filesystem::path file);
    // What was imported, also when another file was chosen before it ended; nothing without a message when there is
    // nothing to commit (no preview, or one without rows) or one runs.
    QCoro::Task<ImportCommitOutcome> commit();

signals:
    void previewChanged();
    void resultChanged();
    void policyChanged();
    void errorMessageChanged();
    // isPreviewing, isCommitting or canCommit may have changed.
    void activityChanged();

private:
    void setErrorMessage(std::optional<std::string> message);
    void setPreviewing(bool previewing);
    void setCommitting(bool committing);
    void setPreview(std::shared_ptr<const ImportPreview> preview);
    void setResult(std::optional<ImportResult> result);

    PortabilityServices m_services;
    // Shared with the commit's worker, so a large preview is never copied.
    std::shared_ptr<const ImportPreview> m_preview;
    std::optional<ImportResult> m_result;
    ImportCollisionPolicy m_policy = ImportCollisionPolicy::incrementCompatible;
    std::optional<std::string> m_errorMessage;
    // Each chosen file takes the next number; only the newest one's preview, and a commit begun under it, are kept.
    std::uint64_t m_previewGeneration = 0;
    bool m_previewing = false;
    bool m_committing = false;
    // The session of the preview last imported.
    std::optional<ImportSessionID> m_committedSession;
};

} // namespace tessavane
