/*
 * Shows one button per entry of requests() and turns a press into an export followed by a banner.
 * A click starts runExport detached; it leaves the file panel and the writing to the view model,
 * waits, then tells success, failure and a cancelled panel apart by the returned bool and the
 * model's error message. Without services there is no model, and a press ends at once.
 */
#include "features/portability/export_collection_view.h"

#include "features/feedback/user_action_feedback_center.h"
#include "features/portability/export_view_model.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

} // namespace

// The order matters: the constructor puts the shareable lists heading before index 2, so the two
// whole-collection entries must stay first.
std::vector<ExportCollectionView::Request> ExportCollectionView::requests()
{
    return {
        {"intelligence.export_json", "export.collectionJSON", CollectionExportMode::fullCollection(), true},
        {"intelligence.export_csv", "export.collectionCSV", CollectionExportMode::fullCollection(), false},
        {"intelligence.export_trade", "export.tradeList", CollectionExportMode::tradeList(), false},
        {"intelligence.export_sale", "export.saleList", CollectionExportMode::saleList(), false},
        {"intelligence.export_wishlist", "export.wishlist", CollectionExportMode::wishlistEntries(), false},
    };
}

ExportCollectionView::ExportCollectionView(PortabilityPresentation presentation,
                                           PortabilityScreenEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
{
    setObjectName("export.root");
    const bool embedded = presentation == PortabilityPresentation::embedded;
    if (!embedded) {
        setWindowTitle(localizedText("settings.export_collection"));
    }
    // The view is the model's QObject parent, so the model is deleted with it.
    if (m_environment.services) {
        m_model = new ExportViewModel(*m_environment.services, m_environment.panels, this);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const auto list = requests();
    for (std::size_t index = 0; index < list.size(); ++index) {
        const Request& request = list[index];
        if (embedded && index == 2) {
            layout->addSpacing(4);
            QLabel* heading = desktopBrandLabel(localizedText("desktop.export_shareable_lists"),
                                                TessavaneTypography::headline(), &TessavaneColor::textPrimary, this);
            heading->setObjectName("export.shareableListsHeading");
            heading->setAccessibleName(heading->text());
            layout->addWidget(heading);
        }
        auto* button = new QPushButton(localizedText(request.titleKey), this);
        button->setObjectName(request.identifier);
        applyPortabilityActionButtonStyle(*button, embedded, false);
        layout->addWidget(button, 0, Qt::AlignLeading);
        // Mode and format are captured by value, because the list that request refers to ends with
        // the constructor.
        connect(button, &QPushButton::clicked, this, [this, mode = request.mode, asJSON = request.asJSON] {
            detached(runExport(mode, asJSON), "export the collection");
        });
    }
    layout->addStretch(1);
}

QPushButton* ExportCollectionView::button(const char* identifier) const
{
    return findChild<QPushButton*>(identifier);
}

QCoro::Task<void> ExportCollectionView::runExport(CollectionExportMode mode, bool asJSON)
{
    if (!m_model) {
        co_return;
    }
    // The view can be destroyed while the export runs, and the coroutine would then resume with a
    // dangling this. The guards are taken before the wait and checked before any member is
    // touched.
    const QPointer<ExportCollectionView> self(this);
    const QPointer<ExportViewModel> model(m_model);
    auto exporting = m_model->exportToChosenFile(std::move(mode), asJSON);
    const bool written = co_await std::move(exporting);
    if (!self || !model) {
        co_return;
    }
    // False without an error message means a cancelled panel or no panels at all:
    // exportToChosenFile clears the message before asking, so an older failure brings no banner
    // here.
    if (written) {
        portabilityFeedback(m_environment).presentSuccess(LocalizableResource{"feedback.export_completed"});
    } else if (model->errorMessage()) {
        portabilityFeedback(m_environment)
            .presentError(LocalizableResource{"feedback.unable_to_export"},
                          LocalizableResource{"feedback.check_and_try_again"});
    }
}

} // namespace tessavane
