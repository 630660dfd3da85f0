#pragma once

#include "ui/navigation/desktop_destination.h"

#include <functional>
#include <map>

class QWidget;

namespace tessavane {

// Which page the detail column shows at its root for each destination. Each area registers its own page; a
// destination without one shows the `UnbuiltDestinationPage` titled with its sidebar title. A page is built afresh
// each time it is shown. Main thread only.
class DesktopDestinationPageRegistry {
public:
    // Builds the page under `parent`; may give null when the page cannot be shown yet (the column stays empty).
    using Factory = std::function<QWidget*(QWidget* parent)>;

    // Replaces any earlier registration of the destination.
    void registerPage(DesktopDestination destination, Factory factory);
    bool isRegistered(DesktopDestination destination) const;
    QWidget* makePage(DesktopDestination destination, QWidget* parent) const;

private:
    std::map<DesktopDestination, Factory> m_factories;
};

} // namespace tessavane
