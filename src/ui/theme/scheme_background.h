#pragma once

#include "ui/theme/app_appearance.h"

#include <QColor>
#include <QObject>

class QWidget;

namespace tessavane {

// Paints a brand colour behind a widget's own painting over the region each paint exposes, read at every paint so it
// follows appearance switches; the widget is then opaque, so nothing beneath it is painted first. With `darkOnly`,
// nothing is painted in the light scheme and the widget keeps its platform look.
class SchemeBackground : public QObject {
    Q_OBJECT

public:
    using ColorRole = QColor (*)();

    // Installs on `target` (owned by it); a second install on the same widget replaces the first.
    static SchemeBackground* install(QWidget* target, ColorRole color, bool darkOnly);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SchemeBackground(QWidget* target, ColorRole color, bool darkOnly);

    ColorRole m_color;
    bool m_darkOnly;
};

} // namespace tessavane
