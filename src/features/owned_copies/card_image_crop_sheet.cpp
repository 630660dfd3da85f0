/*
 * Puts the crop editor in a window-modal dialog and turns the different ways it can end into a
 * single answer. Save and the dialog's own signals share one function, which empties the stored
 * callback on first use, so later calls find nothing to run.
 */
#include "features/owned_copies/card_image_crop_sheet.h"

#include "features/owned_copies/card_image_crop_editor.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace tessavane {

QDialog* presentCardImageCropSheet(QWidget* window, QByteArray imageData, std::string titleKey,
                                   std::function<void(std::optional<QByteArray>)> closed, QSize minimumSize)
{
    auto* sheet = new QDialog(window);
    sheet->setObjectName(QStringLiteral("cardImageCrop.sheet"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The answer goes once: a save, else none when the sheet closes any other way.
    auto pending = std::make_shared<std::function<void(std::optional<QByteArray>)>>(std::move(closed));
    const auto finish = [pending](std::optional<QByteArray> cropped) {
        if (*pending) {
            // Taken out and cleared before it runs, so a callback that closes the sheet itself is
            // not called a second time.
            const auto run = std::move(*pending);
            *pending = nullptr;
            run(std::move(cropped));
        }
    };
    const QPointer<QDialog> guarded(sheet);
    auto* editor = new CardImageCropEditor(
        std::move(imageData), std::move(titleKey),
        [guarded] {
            if (guarded) {
                guarded->reject();
            }
        },
        [guarded, finish](QByteArray cropped) {
            // The picture is handed over before accept, whose finished signal would otherwise
            // answer with none first.
            finish(std::move(cropped));
            if (guarded) {
                guarded->accept();
            }
        },
        sheet);
    editor->setMinimumSize(minimumSize);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    QObject::connect(sheet, &QDialog::finished, sheet, [finish] { finish(std::nullopt); });
    // Covers a sheet destroyed without finishing, for example together with its parent window.
    QObject::connect(sheet, &QObject::destroyed, [finish] { finish(std::nullopt); });
    sheet->open();
    return sheet;
}

} // namespace tessavane
