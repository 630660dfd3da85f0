/*
 * Keeps one factory slot for the import screen and one for the export screen, shared by the whole
 * process. The make functions look at their slot at the moment of the call and fall back to a
 * plain title screen when it is empty, so setting a factory affects later calls and leaves
 * existing widgets alone.
 */
#include "desktop/desktop_portability_screens.h"

#include "ui/components/desktop_brand_label.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// A function-local static is constructed on first use, so the slot is ready however early it is
// reached.
DesktopPortabilityScreens::Factory& importFactory()
{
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
    // Calling an empty `std::function` throws, hence the test first.
    if (importFactory()) {
        return importFactory()(parent);
    }
    return new UnbuiltPortabilityScreen("settings.import_collection", parent);
}

QWidget* makeExport(QWidget* parent)
{
    if (exportFactory()) {
        return exportFactory()(parent);
    }
    return new UnbuiltPortabilityScreen("settings.export_collection", parent);
}

} // namespace DesktopPortabilityScreens

UnbuiltPortabilityScreen::UnbuiltPortabilityScreen(const std::string& titleKey, QWidget* parent)
    : QWidget(parent)
    , m_titleKey(titleKey)
{
    // For example, "settings.import_collection" gives the object name
    // "desktop.unbuilt.settings.import_collection".
    setObjectName(QString::fromStdString("desktop.unbuilt." + titleKey));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* title =
        desktopBrandLabel(localizedText(titleKey), TessavaneTypography::callout(), &TessavaneColor::textMuted, this);
    layout->addWidget(title);
    setAccessibleName(title->text());
}

} // namespace tessavane
