#pragma once

#include <QWidget>

#include <functional>
#include <string>

namespace tessavane {

// The collection import and export screens shown embedded in the import and export page. The portability
// screens register their factories here when they exist; until then each slot makes an UnbuiltPortabilityScreen.
// Main thread only.
namespace DesktopPortabilityScreens {

// Makes a screen in its embedded presentation: controls in a leading-aligned column, no title of its own.
using Factory = std::function<QWidget*(QWidget* parent)>;

// An empty factory restores the unbuilt screen.
void setImportFactory(Factory factory);
void setExportFactory(Factory factory);

QWidget* makeImport(QWidget* parent);
QWidget* makeExport(QWidget* parent);

} // namespace DesktopPortabilityScreens

// Empty implementation: stands in for a portability screen that is not built yet. It shows the screen's title and
// does nothing else.
class UnbuiltPortabilityScreen : public QWidget {
    Q_OBJECT

public:
    UnbuiltPortabilityScreen(const std::string& titleKey, QWidget* parent = nullptr);

    const std::string& titleKey() const { return m_titleKey; }

private:
    std::string m_titleKey;
};

} // namespace tessavane
