/*
 * Builds two strips of the scan import page: the header with the intro, catalog setup and camera
 * resume buttons, and the import actions with the file buttons and a message. Both create their
 * widgets once and then only change visibility and text in their own `sync`, which runs at the end
 * of construction and on the signals connected there. Clicks go out through the page's actions; a
 * drag over the import actions is reported to the model's photo intake. Both accept a null model.
 */
#include "features/scanner/desktop_scan_import_header.h"

#include "features/scanner/desktop_scan_import_page_state.h"
#include "features/scanner/desktop_scan_import_view_model.h"
#include "features/scanner/desktop_scan_photo_intake.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// The click handler keeps the action by value, so the caller's action object needn't outlive
// construction. An empty action is accepted and its click does nothing.
QPushButton* scanImportActionButton(const char* key, const char* tooltipKey, const char* objectName,
                                    std::function<void()> action, QWidget* parent)
{
    auto* button = new QPushButton(localizedText(key), parent);
    button->setObjectName(objectName);
    button->setToolTip(localizedText(tooltipKey));
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
    return button;
}

// Binds the single or multiple choice to the page's one `chooseImages` action. The function is
// copied into the result, and if it is empty the click is ignored.
std::function<void()> chooseImagesAction(const DesktopScanImportPageActions& actions, bool multiple)
{
    return [choose = actions.chooseImages, multiple] {
        if (choose) {
            choose(multiple);
        }
    };
}

} // namespace

// `state` is kept by reference and must outlive the header. Whether a camera is offered is settled
// here once, from the presence of `openCamera`, while `catalogInstalling` is kept as a function
// and asked again at each `sync`.
DesktopScanImportHeader::DesktopScanImportHeader(DesktopScanImportViewModel* model, DesktopScanImportPageState& state,
                                                 DesktopScanImportPageActions actions, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_state(state)
    , m_offersCamera(static_cast<bool>(actions.openCamera))
    , m_catalogInstalling(actions.catalogInstalling)
{
    setObjectName("scanImport.header");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* leading = new QVBoxLayout();
    leading->setSpacing(8);
    m_intro = desktopBrandLabel(localizedText("desktop.scan_page_intro"), TessavaneTypography::body(),
                                &TessavaneColor::textSecondary, this);
    m_intro->setObjectName("scanImport.header.intro");
    leading->addWidget(m_intro);
    // Both buttons are always created, even if their action is empty; `sync` decides whether they
    // show.
    m_setUpCatalog = scanImportActionButton("welcome.set_up_catalog", "welcome.set_up_catalog",
                                            "scanImport.header.setUpCatalog", actions.setUpCatalog, this);
    leading->addWidget(m_setUpCatalog, 0, Qt::AlignLeading);
    row->addLayout(leading, 1);
    row->addSpacing(12);
    m_resumeCamera = scanImportActionButton("camera.resume_camera", "camera.scan_with_camera",
                                            "scanImport.header.resumeCamera", actions.openCamera, this);
    m_resumeCamera->setDefault(true);
    row->addWidget(m_resumeCamera, 0, Qt::AlignTop);

    connect(&m_state, &DesktopScanImportPageState::showLiveCameraChanged, this, &DesktopScanImportHeader::sync);
    // Without a model only the page state is watched, and `sync` then hides both buttons.
    if (m_model) {
        connect(m_model, &DesktopScanImportViewModel::catalogEmptyChanged, this, &DesktopScanImportHeader::sync);
        connect(&m_model->review(), &DesktopScanReviewFlow::workspaceModeChanged, this, &DesktopScanImportHeader::sync);
    }
    sync();
}

void DesktopScanImportHeader::sync()
{
    // Nothing to set up while a catalog installs.
    m_setUpCatalog->setVisible(m_model && m_model->catalogEmpty() && !(m_catalogInstalling && m_catalogInstalling()));
    // Resuming makes sense only when the page offers a camera, its live camera is on and the
    // workspace currently shows the review. In another workspace mode the button hides although
    // the live camera flag stays set.
    m_resumeCamera->setVisible(m_offersCamera && m_state.showLiveCamera() && m_model &&
                               m_model->review().workspaceMode() == DesktopScanWorkspaceMode::review);
}

DesktopScanImportActions::DesktopScanImportActions(DesktopScanImportViewModel* model,
                                                   const DesktopScanImportPageActions& actions, QWidget* parent)
    : DesktopScanDropTarget(parent)
    , m_model(model)
{
    setObjectName("scanImport.importActions");
    setOnDrop(actions.drop);
    // The drop target's flag is written to the model's photo intake instead of being kept here, so
    // whoever reads the intake sees a drag over these buttons too.
    setTargetedBinding([this](bool targeted) {
        if (m_model) {
            m_model->photoIntake().setDropTargeted(targeted);
        }
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Unlike the header's resume button, this one is not built at all when no camera action is
    // given.
    if (actions.openCamera) {
        m_camera = scanImportActionButton("camera.use_camera", "camera.scan_with_camera", "scanImport.actions.camera",
                                          actions.openCamera, this);
        row->addWidget(m_camera);
    }
    m_chooseSingle =
        scanImportActionButton("desktop.scan_card_image", "desktop.scan_card_image", "scanImport.actions.chooseSingle",
                               chooseImagesAction(actions, false), this);
    m_chooseMultiple =
        scanImportActionButton("desktop.scan_multiple_images", "desktop.scan_multiple_images",
                               "scanImport.actions.chooseMultiple", chooseImagesAction(actions, true), this);
    row->addWidget(m_chooseSingle);
    row->addWidget(m_chooseMultiple);
    row->addStretch(1);
    m_message = desktopBrandLabel(QString(), TessavaneTypography::caption(), &TessavaneColor::warning, this);
    m_message->setObjectName("scanImport.actions.message");
    row->addWidget(m_message, 0, Qt::AlignVCenter);
    // Either message can change which text wins, so both signals lead to the same `sync`.
    if (m_model) {
        connect(&m_model->photoIntake(), &DesktopScanPhotoIntake::invalidDropMessageChanged, this,
                &DesktopScanImportActions::sync);
        connect(&m_model->photoIntake(), &DesktopScanPhotoIntake::resumedMessageChanged, this,
                &DesktopScanImportActions::sync);
    }
    sync();
}

// Picks one message for the line. With both set the refusal shows; once it is cleared, the next
// `sync` brings the resumed message back, and with neither the line is hidden.
void DesktopScanImportActions::sync()
{
    // A refusal speaks of the drop just made, so it comes before what the launch resumed.
    auto message = m_model ? m_model->photoIntake().invalidDropMessage() : std::optional<std::string>();
    // The null check is repeated because a missing model also leaves `message` empty and would
    // otherwise be dereferenced here.
    if (!message && m_model) {
        message = m_model->photoIntake().resumedMessage();
    }
    m_message->setText(message ? QString::fromStdString(*message) : QString());
    m_message->setVisible(message.has_value());
}

} // namespace tessavane
