#pragma once

#include "features/collection/desktop_selection_exporting.h"
#include "features/portability/portability_services.h"
#include "models/portability/collection_export_document.h"

#include <QCoroTask>
#include <QObject>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessavane {

class TessavaneFilePanels;

// Writes one export of the collection or of a shareable list, JSON or CSV, to a file: the rows come from the export
// service, purchase data only for the whole collection with the user's setting on, estimates always. The whole export
// (settings, rows, encoding, the atomic write) runs on a worker, so a large collection never holds the window; a
// failed write leaves any earlier file in place. A failure is logged and worded in `errorMessage`. Neither operation
// refuses a call while another runs: each writes its own file. Also the collection page's export of the selected
// copies, as JSON. Main thread only.
class ExportViewModel : public QObject, public DesktopSelectionExporting {
    Q_OBJECT

public:
    // `panels` asks for the destination of `exportToChosenFile`; without them that export writes nothing.
    explicit ExportViewModel(PortabilityServices services, std::shared_ptr<TessavaneFilePanels> panels = nullptr,
                             QObject* parent = nullptr);

    // "tessavane-collection.json" for JSON, "tessavane-collection.csv" for every CSV, lists included.
    static const char* suggestedFileName(bool asJSON);

    // The text of the last failed export; cleared when an export starts.
    const std::optional<std::string>& errorMessage() const { return m_errorMessage; }

    // Asks for a destination under the suggested name, then exports there. False when the panel was cancelled
    // (no message) or the export failed.
    QCoro::Task<bool> exportToChosenFile(CollectionExportMode mode, bool asJSON);
    QCoro::Task<bool> exportTo(CollectionExportMode mode, bool asJSON, std::filesystem::path file);

    QCoro::Task<bool> exportSelection(std::vector<CollectionItemID> items, std::filesystem::path file) override;

signals:
    void errorMessageChanged();

private:
    void setErrorMessage(std::optional<std::string> message);

    PortabilityServices m_services;
    std::shared_ptr<TessavaneFilePanels> m_panels;
    std::optional<std::string> m_errorMessage;
};

} // namespace tessavane
