#pragma once

#include "features/portability/portability_presentation.h"
#include "features/portability/portability_services.h"
#include "models/portability/collection_export_document.h"

#include <QCoroTask>
#include <QWidget>

class QPushButton;

namespace tessavane {

class ExportViewModel;

// The export section of the import and export page: the whole collection as JSON or CSV, then the shareable lists
// (for trade, for sale, the wishlist) as CSV, each button asking for its file and ending with a banner. A cancelled
// panel shows nothing. Without services the buttons do nothing.
class ExportCollectionView : public QWidget {
    Q_OBJECT

public:
    // One button per request, in the order shown.
    struct Request {
        const char* titleKey;
        const char* identifier;
        CollectionExportMode mode;
        bool asJSON;
    };
    static std::vector<Request> requests();

    ExportCollectionView(PortabilityPresentation presentation, PortabilityScreenEnvironment environment,
                         QWidget* parent = nullptr);

    ExportViewModel* model() const { return m_model; }
    QPushButton* button(const char* identifier) const;
    // The press of one button: the export, then its banner.
    QCoro::Task<void> runExport(CollectionExportMode mode, bool asJSON);

private:
    PortabilityScreenEnvironment m_environment;
    ExportViewModel* m_model = nullptr;
};

} // namespace tessavane
