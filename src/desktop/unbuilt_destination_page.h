#pragma once

#include "ui/navigation/desktop_destination.h"

#include <QWidget>

namespace tessavane {

// Empty implementation: the page of a destination whose screens are not built yet. It shows only the destination's
// sidebar title; the area's own page replaces it by registering in the destination page registry.
// Identifier: "desktop.unbuilt." + the destination's raw value.
class UnbuiltDestinationPage : public QWidget {
    Q_OBJECT

public:
    explicit UnbuiltDestinationPage(DesktopDestination destination, QWidget* parent = nullptr);

    DesktopDestination destination() const { return m_destination; }

private:
    DesktopDestination m_destination;
};

} // namespace tessavane
