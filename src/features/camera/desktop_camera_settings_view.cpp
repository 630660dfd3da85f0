/*
 * Lays out the camera page and keeps its widgets in step with the model. User input goes from a
 * widget's signal to a model call, and results come back through the model's stateChanged, which
 * runs refresh to read the shown values again. Camera frames take a shorter path, straight from
 * the capture service to the preview widget, so a new frame does not refresh the rest of the page.
 * Showing the page has the model look for cameras, and hiding it ends the test.
 */
#include "features/camera/desktop_camera_settings_view.h"

#include "features/camera/camera_preview_widget.h"
#include "features/camera/desktop_camera_capture_service.h"
#include "features/camera/desktop_camera_settings_model.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/settings/tz_desktop_settings_components.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/card_aspect_container.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// The label starts without a parent; the layout or row it is added to takes it over.
QLabel* cameraSettingsLabel(const QString& text, const QFont& font, QColor (*colour)())
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setWordWrap(true);
    followBrandTextColor(label, colour);
    return label;
}

} // namespace

DesktopCameraSettingsView::DesktopCameraSettingsView(DesktopCameraSettingsModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(28);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* camera = new TzDesktopSettingsSection(localizedText("camera.title"));
    m_picker = new TzDesktopSettingsPickerRow({"camera.default_camera"}, {}, QVariant());
    connect(m_picker, &TzDesktopSettingsPickerRow::selectionChanged, this, [this](const QVariant& selection) {
        // A null selection is the no-camera entry and becomes an empty id. The task is detached
        // because a signal handler cannot wait for it.
        detached(
            m_model.chooseCamera(selection.isNull() ? std::nullopt : std::optional(selection.toString().toStdString())),
            "choose the camera");
    });
    m_status = new TzDesktopSettingsValueRow({"desktop.status"}, QString());
    m_fallback = cameraSettingsLabel(localizedText("camera.fallback_in_use"), TessavaneTypography::caption(),
                                     &TessavaneColor::warning);
    camera->addRow(m_picker);
    camera->addRow(m_status);
    camera->addRow(m_fallback);
    column->addWidget(camera);

    // Title and detail share one parent, so hiding that parent removes the whole section.
    m_permission = new QWidget;
    auto* permissionColumn = new QVBoxLayout(m_permission);
    permissionColumn->setContentsMargins(0, 0, 0, 0);
    m_permissionTitle = cameraSettingsLabel(QString(), TessavaneTypography::headline(), &TessavaneColor::textPrimary);
    m_permissionDetail = cameraSettingsLabel(QString(), TessavaneTypography::body(), &TessavaneColor::textSecondary);
    permissionColumn->addWidget(m_permissionTitle);
    permissionColumn->addWidget(m_permissionDetail);
    column->addWidget(m_permission);

    auto* preview = new TzDesktopSettingsSection(localizedText("camera.preview"));
    auto* container = new CardAspectContainer(CardAspectContainer::tradingCardRatio, true, 12, true);
    container->setFixedHeight(280);
    container->setMaximumWidth(220);
    m_preview = new CameraPreviewWidget;
    container->setContent(m_preview);
    // The frame is what refresh hides, so no empty card shape is left while the preview is off.
    m_previewFrame = container;
    preview->addRow(container);
    m_testButton = new QPushButton;
    m_testButton->setFixedWidth(220);
    m_testButton->setStyleSheet("text-align: left;");
    connect(m_testButton, &QPushButton::clicked, this,
            [this] { detached(m_model.togglePreview(), "toggle the camera preview"); });
    preview->addRow(new TzDesktopSettingsRow({"camera.test_camera"}, m_testButton));
    column->addWidget(preview);

    auto* scanner = new TzDesktopSettingsSection(localizedText("settings.scanner"));
    m_resume = new TzDesktopSettingsToggleRow({"camera.resume_after_scan"}, m_model.resumeAfterScan());
    connect(m_resume, &TzDesktopSettingsToggleRow::toggled, this, [this](bool on) { m_model.setResumeAfterScan(on); });
    scanner->addRow(m_resume);
    column->addWidget(scanner);

    // This refers to the service itself, so the lambda below that captures it stays valid after
    // the constructor ends, for as long as the service lives.
    DesktopCameraCaptureService& capture = m_model.capture();
    connect(&m_model, &DesktopCameraSettingsModel::stateChanged, this, &DesktopCameraSettingsView::refresh);
    connect(&capture, &DesktopCameraCaptureService::previewFrameChanged, this,
            [this, &capture] { m_preview->setFrame(capture.latestFrame()); });
    // Gives the rows their first values; until now the status and permission texts are empty.
    refresh();
}

void DesktopCameraSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model.appear();
    // Needed even when appear changed nothing and so sent no signal.
    refresh();
}

void DesktopCameraSettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Gives up the camera if the test is on, so a hidden page keeps no claim on it.
    m_model.disappear();
}

void DesktopCameraSettingsView::rebuildPicker()
{
    const DesktopCameraCaptureService& capture = m_model.capture();
    // Refresh runs on each state change, so the entries are rebuilt just when the device list has
    // a new revision. The flag covers the first run: m_pickerRevision starts at 0, and a service
    // also at revision 0 would otherwise leave the menu unfilled.
    if (!m_pickerBuilt || m_pickerRevision != capture.devicesRevision()) {
        m_pickerBuilt = true;
        m_pickerRevision = capture.devicesRevision();
        QComboBox* menu = m_picker->menu();
        // Clearing and refilling a combo box moves its current index; the blocker keeps the box
        // from announcing those moves as if the user had chosen.
        const QSignalBlocker blocker(menu);
        menu->clear();
        for (const auto& option : m_model.pickerOptions()) {
            const QString title =
                option.titleIsKey ? localizedText(option.title) : QString::fromStdString(option.title);
            // The null value has to match the selection handler in the constructor, which reads
            // null as no camera.
            menu->addItem(title, option.uniqueID ? QVariant(QString::fromStdString(*option.uniqueID)) : QVariant());
        }
    }
    // Done on each run, as the stored default can change while the device list stays the same.
    const auto selected = m_model.settingsCameraID();
    const QSignalBlocker blocker(m_picker->menu());
    m_picker->setSelection(selected ? QVariant(QString::fromStdString(*selected)) : QVariant());
}

void DesktopCameraSettingsView::refresh()
{
    rebuildPicker();
    m_status->setValue(localizedText(m_model.statusKey()));
    m_fallback->setVisible(m_model.showsFallbackCaption());
    const auto permission = m_model.permissionSection();
    m_permission->setVisible(permission.has_value());
    // Without a section the labels keep their old texts, which stay hidden with their parent.
    if (permission) {
        m_permissionTitle->setText(localizedText(permission->titleKey));
        m_permissionDetail->setText(localizedText(permission->detailKey));
    }
    const bool showsPreview = m_model.showsPreview();
    m_previewFrame->setVisible(showsPreview);
    // The flag and the permission decide whether the frame shows; the picture counts as running
    // only if the session runs too.
    m_preview->setRunning(showsPreview && m_model.capture().isRunning());
    m_testButton->setText(localizedText(m_model.testButtonKey()));
    // Read back from the settings, so the toggle shows what is stored.
    m_resume->setOn(m_model.resumeAfterScan());
}

} // namespace tessavane
