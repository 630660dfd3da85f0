#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <string>
#include <vector>

namespace tessavane::testing {

// The object names of every button below `widget`, in Qt's child order.
inline std::vector<std::string> childButtonNames(const QWidget& widget)
{
    std::vector<std::string> names;
    for (const auto* button : widget.findChildren<QAbstractButton*>()) {
        names.push_back(button->objectName().toStdString());
    }
    return names;
}

} // namespace tessavane::testing
