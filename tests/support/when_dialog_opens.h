#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace tessavane::testing {

// Acts on the modal dialog of type T once it is open, as the user would.
template <typename T> void whenDialogOpens(std::function<void(T&)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start();
}

// Opens `folder` in the file dialog, types `names` (one name, or several each in quotes) and confirms. Typed, not
// selected: once the dialog's name field has the focus, QFileDialog::selectFile leaves that field as it was.
inline void typeIntoFileDialogAndConfirm(QFileDialog& dialog, const QString& folder, const QString& names)
{
    dialog.setDirectory(folder);
    auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (nameField == nullptr) {
        dialog.selectFile(names);
    } else {
        nameField->setText(names);
    }
    static_cast<QDialog&>(dialog).accept();
}

} // namespace tessavane::testing
