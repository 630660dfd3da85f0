/*
 * Builds the photo crop screen around one crop session, which the editor owns and the canvas edits
 * by reference. The photo's bytes are kept as they came: the constructor reads size and
 * orientation from them to set up the session, a worker decodes a reduced picture for the canvas,
 * and saving sends copies of the session and the bytes to a worker again. Changes the editor
 * itself makes to the session end in showSession, which repaints the canvas and emits the signal
 * that the canvas's own changes are forwarded to. The editor may be deleted while either coroutine
 * waits, so both check a guarded pointer before touching a member.
 */
#include "features/owned_copies/card_image_crop_editor.h"

#include "features/artwork/catalog_image_load_controller.h"
#include "features/owned_copies/card_image_crop_canvas.h"
#include "models/scanning/card_scan_frame_geometry.h"
#include "services/images/codec/platform_image_codec.h"
#include "ui/concurrency/detached.h"
#include "ui/concurrency/worker_call.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/card_aspect_container.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <span>

namespace tessavane {
namespace {

// The picture drawn in the canvas needs no more pixels than a large screen shows of it.
constexpr double cropDisplayMaxPixel = 1600;

// A view, not a copy: the byte array has to outlive the span. The worker lambdas therefore capture
// the array itself and build the span inside.
std::span<const std::uint8_t> cropBytes(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

// The size of the picture as the export decodes it: upright (a quarter-turn tag swaps the sides) and no longer than
// the codec's largest oriented decode.
std::optional<FrameSize> uprightPixelSize(const QByteArray& data)
{
    const auto bytes = cropBytes(data);
    const auto size = PlatformImageCodec::pixelSize(bytes);
    if (!size) {
        return std::nullopt;
    }
    double width = size->width;
    double height = size->height;
    // Orientation tags 5 to 8 include a quarter turn, so a photo stored as 4000 × 3000 stands
    // upright as 3000 × 4000.
    if (const auto orientation = PlatformImageCodec::exifOrientation(bytes); orientation && *orientation >= 5) {
        std::swap(width, height);
    }
    const double longest = std::max(width, height);
    if (longest > PlatformImageCodec::maximumOrientedPixel) {
        const double scale = PlatformImageCodec::maximumOrientedPixel / longest;
        // Both sides shrink by the same factor and round down; the floor of 1 keeps a very narrow
        // picture from ending with a side of 0.
        width = std::max(1.0, std::floor(width * scale));
        height = std::max(1.0, std::floor(height * scale));
    }
    return FrameSize{width, height};
}

QPushButton* cropButton(const char* key, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(localizedText(key), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(button->text());
    return button;
}

} // namespace

// The picture size and the lock are set first and the reset comes last, so the editor opens on the
// card frame and not on the whole-picture crop assigned before it.
CardImageCropSession CardImageCropEditor::openingSession(const QByteArray& imageData)
{
    CardImageCropSession session;
    session.imageSize = uprightPixelSize(imageData).value_or(unreadableImageSize);
    session.cropRect = {0, 0, session.imageSize.width, session.imageSize.height};
    session.lockCardAspect = true;
    session.resetToCardFrame();
    return session;
}

// The session is built from m_imageData because the parameter has already been moved from. This
// depends on m_imageData being declared before m_session in the class, since members are
// initialised in that order.
CardImageCropEditor::CardImageCropEditor(QByteArray imageData, std::string titleKey, std::function<void()> onCancel,
                                         std::function<void(QByteArray)> onSave, QWidget* parent)
    : QWidget(parent)
    , m_imageData(std::move(imageData))
    , m_onCancel(std::move(onCancel))
    , m_onSave(std::move(onSave))
    , m_session(openingSession(m_imageData))
{
    setObjectName(QStringLiteral("cardImageCrop.root"));
    setMinimumSize(560, 720);
    SchemeBackground::install(this, &TessavaneColor::background, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(16);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(20, 12, 20, 0);
    auto* title = new QLabel(localizedText(titleKey), this);
    title->setObjectName(QStringLiteral("cardImageCrop.title"));
    title->setFont(TessavaneTypography::headline());
    bar->addWidget(title, 1);
    auto* cancel = cropButton("settings.cancel", "cardDetails.personalPhoto.cancel", this);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel) {
            m_onCancel();
        }
    });
    bar->addWidget(cancel);
    layout->addLayout(bar);

    auto* pane = new CardAspectContainer(CardScanFrameGeometry::cardAspectRatio, true, 12, true, this);
    pane->setObjectName(QStringLiteral("cardImageCrop.pane"));
    pane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* inset = new QWidget;
    auto* insetLayout = new QVBoxLayout(inset);
    insetLayout->setContentsMargins(16, 16, 16, 16);
    // The canvas changes m_session in place, so there is no crop to copy back when it reports a
    // change.
    m_canvas = new CardImageCropCanvas(m_session, inset);
    insetLayout->addWidget(m_canvas);
    pane->setContent(inset);
    layout->addWidget(pane, 1);
    connect(m_canvas, &CardImageCropCanvas::sessionChanged, this, &CardImageCropEditor::sessionChanged);

    m_aspectLock = new QCheckBox(localizedText("camera.aspect_lock"), this);
    m_aspectLock->setObjectName(QStringLiteral("cardImageCrop.aspectLock"));
    // Set before the signal is connected, so opening with the lock on does not run
    // setAspectLocked.
    m_aspectLock->setChecked(m_session.lockCardAspect);
    connect(m_aspectLock, &QCheckBox::toggled, this, &CardImageCropEditor::setAspectLocked);
    auto* lockRow = new QHBoxLayout;
    lockRow->setContentsMargins(20, 0, 20, 0);
    lockRow->addWidget(m_aspectLock);
    lockRow->addStretch(1);
    layout->addLayout(lockRow);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 0);
    auto* resetButton = cropButton("collection.reset_crop", "cardImageCrop.reset", this);
    connect(resetButton, &QPushButton::clicked, this, &CardImageCropEditor::reset);
    buttons->addWidget(resetButton);
    buttons->addStretch(1);
    m_save = cropButton("collection.save_crop", "cardDetails.personalPhoto.save", this);
    m_save->setDefault(true);
    followBrandColor(m_save, QPalette::Button, &TessavaneColor::accent);
    followBrandButtonTextColor(m_save, &TessavaneColor::onAccent);
    connect(m_save, &QPushButton::clicked, this, [this] { detached(save(), "save the crop editor"); });
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    // QCoro runs a task's body from the call up to its first wait, so this stands after the
    // widgets are built.
    detached(loadPicture(), "load the crop editor's picture");
}

// Decodes a reduced picture for display only. The crop's coordinates come from the size in
// openingSession, so they do not depend on the size of this picture. When the decode fails, the
// canvas is left without a picture.
QCoro::Task<void> CardImageCropEditor::loadPicture()
{
    const QPointer<CardImageCropEditor> self(this);
    // The lambda holds its own reference to the shared bytes, so the decode can go on after the
    // editor is gone.
    auto decoding = runOnWorker(
        [data = m_imageData] { return PlatformImageCodec::thumbnail(cropBytes(data), cropDisplayMaxPixel); });
    auto decoded = co_await decoding;
    // The editor is checked first, then two layers of failure: the worker call may bring no value,
    // and the decoder may have returned none.
    if (!self || !decoded.value || !*decoded.value) {
        co_return;
    }
    m_canvas->setPicture(catalogImageFromBitmap(*decoded.value));
}

// Entered from the check box and from code. When the value differs from the box, the call only
// flips the box and returns; the box's signal enters again with both in agreement, and that second
// pass changes the session.
void CardImageCropEditor::setAspectLocked(bool locked)
{
    if (m_aspectLock->isChecked() != locked) {
        // The box calls back here with the same value.
        m_aspectLock->setChecked(locked);
        return;
    }
    if (m_session.lockCardAspect == locked) {
        return;
    }
    m_session.lockCardAspect = locked;
    // Only locking reshapes the crop, with the whole picture as its bounds and the session's
    // minimum for both sides. Unlocking keeps the rectangle but still goes on to report the
    // change.
    if (locked) {
        m_session.cropRect = ScanMarqueeInteraction::lockedToAspect(
            m_session.cropRect, CardScanFrameGeometry::cardAspectRatio,
            {0, 0, m_session.imageSize.width, m_session.imageSize.height},
            {CardImageCropSession::minimumSide, CardImageCropSession::minimumSide});
    }
    showSession();
}

void CardImageCropEditor::reset()
{
    m_session.resetToCardFrame();
    showSession();
}

void CardImageCropEditor::showSession()
{
    m_canvas->update();
    emit sessionChanged();
}

QCoro::Task<void> CardImageCropEditor::save()
{
    // The flag is set before the first wait, so a second call during an export returns here and
    // the picture is not handed over twice.
    if (m_saving) {
        co_return;
    }
    const QPointer<CardImageCropEditor> self(this);
    m_saving = true;
    m_save->setEnabled(false);
    // The session is copied at this moment; moving the crop while the worker runs does not alter
    // the picture being saved.
    auto exporting =
        runOnWorker([session = m_session, data = m_imageData] { return session.exportedJPEG(cropBytes(data)); });
    auto exported = co_await exporting;
    if (!self) {
        co_return;
    }
    // Save becomes usable again before the result is looked at, so a failed export can be tried
    // again.
    m_saving = false;
    m_save->setEnabled(true);
    if (!exported.value || !*exported.value || !m_onSave) {
        co_return;
    }
    const auto& jpeg = **exported.value;
    // The bytes are copied out of the export result for the receiver. The call comes last because
    // the receiver may close the screen, and nothing after it touches the editor.
    m_onSave(QByteArray(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size())));
}

} // namespace tessavane
