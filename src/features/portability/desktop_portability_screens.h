#pragma once

#include <QWidget>

#include <functional>

namespace tessavane {

// The collection import and export screens shown embedded in the import and export page. The page's registration
// sets the factories that give the screens their services; without a factory each slot makes its screen without
// services, whose buttons do nothing. Main thread only.
namespace DesktopPortabilityScreens {

// Makes a screen in its embedded presentation: controls in a leading-aligned column, no title of its own.
using Factory = std::function<QWidget*(QWidget* parent)>;

// An empty factory restores the screen without services.
void setImportFactory(Factory factory);
void setExportFactory(Factory factory);

QWidget* makeImport(QWidget* parent);
QWidget* makeExport(QWidget* parent);

} // namespace DesktopPortabilityScreens

} // namespace tessavane
