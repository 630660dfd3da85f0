/*
 * Runs an export off the main thread and reports back as a bool plus an error message.
 * exportToChosenFile asks for a path and exportSelection fixes the mode and format; both end in
 * exportTo, which does the writing on a worker, then logs and words a failure after the wait.
 */
#include "features/portability/export_view_model.h"

#include "data/repositories/catalog_repositories.h"
#include "features/portability/portability_failure_text.h"
#include "features/portability/portability_wiring.h"
#include "services/feedback/user_facing_failure.h"
#include "services/portability/collection_export_service.h"
#include "ui/concurrency/worker_call.h"
#include "ui/platform/tessavane_file_panels.h"
#include "ui/properties/assign_property.h"

#include <QPointer>

namespace tessavane {

ExportViewModel::ExportViewModel(PortabilityServices services, std::shared_ptr<TessavaneFilePanels> panels,
                                 QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_panels(std::move(panels))
{
}

const char* ExportViewModel::suggestedFileName(bool asJSON)
{
    return asJSON ? CollectionExportService::collectionJSONFileName : CollectionExportService::collectionCSVFileName;
}

QCoro::Task<bool> ExportViewModel::exportToChosenFile(CollectionExportMode mode, bool asJSON)
{
    // Cleared before the panel opens, so a false after a cancel comes with no message, which is
    // how the export view tells it from a failure.
    setErrorMessage(std::nullopt);
    if (!m_panels) {
        co_return false;
    }
    const auto file = m_panels->saveFile(suggestedFileName(asJSON),
                                         asJSON ? FileContentType::json : FileContentType::commaSeparatedText);
    if (!file) {
        co_return false;
    }
    auto exporting = exportTo(std::move(mode), asJSON, *file);
    co_return co_await std::move(exporting);
}

QCoro::Task<bool> ExportViewModel::exportTo(CollectionExportMode mode, bool asJSON, std::filesystem::path file)
{
    setErrorMessage(std::nullopt);
    const QPointer<ExportViewModel> self(this);
    // The worker gets its own copies of services, mode and path and does not touch this, so the
    // model may be destroyed while the file is written.
    auto written = runOnWorker([services = m_services, mode = std::move(mode), asJSON, file = std::move(file)] {
        // The setting is read only for the full collection: a trade list or a selection gives
        // false whatever the user chose.
        const bool includePurchase =
            mode.is<CollectionExportMode::FullCollection>() && services.settings->load().includePurchasePricesInExport;
        CollectionExportService& service = services.wiring->exporting();
        if (asJSON) {
            CollectionExportService::writeJSON(
                service.document(mode, includePurchase, true, services.wiring->appVersion()), file);
        } else {
            service.exportCSV(mode, includePurchase, true, file);
        }
    });
    const auto outcome = co_await written;
    if (!outcome.error) {
        co_return true;
    }
    // Logged even when the model is gone; only the message needs a living object.
    UserFacingFailure::log(outcome.error, "export_collection");
    if (self) {
        setErrorMessage(PortabilityFailureText::describe(outcome.error, "feedback.unable_to_export"));
    }
    co_return false;
}

QCoro::Task<bool> ExportViewModel::exportSelection(std::vector<CollectionItemID> items, std::filesystem::path file)
{
    auto exporting = exportTo(CollectionExportMode::selectedItems(std::move(items)), true, std::move(file));
    co_return co_await std::move(exporting);
}

void ExportViewModel::setErrorMessage(std::optional<std::string> message)
{
    assignProperty(this, m_errorMessage, std::move(message), &ExportViewModel::errorMessageChanged);
}

} // namespace tessavane
