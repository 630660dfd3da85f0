/*
 * Picks the builder of the embedded import and export screens: each maker calls the factory set
 * last, or creates a plain view with an empty environment when none is set. Set the factories
 * before the page asks, because a screen already made is not replaced.
 */
#include "features/portability/desktop_portability_screens.h"

#include "features/portability/export_collection_view.h"
#include "features/portability/import_collection_view.h"

namespace tessavane {
namespace {

DesktopPortabilityScreens::Factory& importFactory()
{
    // Function-local static, so it exists from first use, whatever the initialisation order of
    // other files.
    static DesktopPortabilityScreens::Factory factory;
    return factory;
}

DesktopPortabilityScreens::Factory& exportFactory()
{
    static DesktopPortabilityScreens::Factory factory;
    return factory;
}

} // namespace

namespace DesktopPortabilityScreens {

void setImportFactory(Factory factory)
{
    importFactory() = std::move(factory);
}

void setExportFactory(Factory factory)
{
    exportFactory() = std::move(factory);
}

QWidget* makeImport(QWidget* parent)
{
    if (importFactory()) {
        return importFactory()(parent);
    }
    return new ImportCollectionView(PortabilityPresentation::embedded, {}, parent);
}

QWidget* makeExport(QWidget* parent)
{
    if (exportFactory()) {
        return exportFactory()(parent);
    }
    return new ExportCollectionView(PortabilityPresentation::embedded, {}, parent);
}

} // namespace DesktopPortabilityScreens

} // namespace tessavane
