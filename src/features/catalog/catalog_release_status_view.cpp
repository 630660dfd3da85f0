/*
 * Draws where a catalog release stands and sends button presses back to the publisher's
 * controller. Each change signal runs rebuild, which turns the publisher's phase into a
 * presentation, stores it and copies it into the widgets. A press acts on that stored
 * presentation, so it does what the button on screen says. Retrying while offline takes a separate
 * path, a coroutine that checks the release again instead of starting a download.
 */
#include "features/catalog/catalog_release_status_view.h"

#include "features/catalog_setup/catalog_release_publisher.h"
#include "ui/concurrency/detached.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {

CatalogReleaseStatusView::CatalogReleaseStatusView(CatalogReleasePublisher& release,
                                                   std::function<bool()> allowsDirectDownload, QWidget* parent)
    : TessavaneSurface(&TessavaneColor::surfaceElevated, 12, false, parent)
    , m_release(release)
    , m_allowsDirectDownload(std::move(allowsDirectDownload))
    , m_title(new QLabel(this))
    , m_message(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_caption(new QLabel(this))
    , m_button(new QPushButton(this))
    , m_note(new QLabel(this))
{
    setObjectName(QStringLiteral("catalog.release.status"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    m_title->setFont(TessavaneTypography::headline());
    m_title->setObjectName(QStringLiteral("title"));
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("message"));
    m_progress->setTextVisible(false);
    m_caption->setFont(TessavaneTypography::caption());
    m_caption->setObjectName(QStringLiteral("caption"));
    m_note->setFont(TessavaneTypography::caption());
    m_note->setWordWrap(true);
    m_note->setObjectName(QStringLiteral("note"));
    for (auto* widget : std::initializer_list<QWidget*>{m_title, m_message, m_progress, m_caption, m_note}) {
        layout->addWidget(widget);
    }
    layout->addWidget(m_button, 0, Qt::AlignLeft);
    connect(m_button, &QPushButton::clicked, this, &CatalogReleaseStatusView::act);
    connect(&release, &CatalogReleasePublisher::changed, this, &CatalogReleaseStatusView::rebuild);
    // The signal reports later changes only, so the first state is drawn here, once every widget
    // that rebuild writes to has been set up.
    rebuild();
}

void CatalogReleaseStatusView::rebuild()
{
    // No function given counts as permission. The test comes first because calling an empty
    // std::function throws.
    const bool allows = !m_allowsDirectDownload || m_allowsDirectDownload();
    m_presentation = CatalogReleaseStatusPresentation::make(m_release.phase(), allows);
    m_title->setText(QString::fromStdString(m_presentation.title));
    m_message->setText(QString::fromStdString(m_presentation.message));
    const auto& progress = m_presentation.progress;
    m_progress->setVisible(progress.has_value());
    // A known fraction is shown in thousandths: 0.25 becomes 250 of 1000. The clamp matters
    // because QProgressBar ignores a value outside its range: 1.2 would leave the bar where it was
    // instead of filling it.
    if (progress && progress->fraction) {
        m_progress->setRange(0, 1000);
        m_progress->setValue(static_cast<int>(std::clamp(*progress->fraction, 0.0, 1.0) * 1000));
    } else {
        // Qt shows a range of 0 to 0 as a busy bar. This branch also runs when there is no
        // progress at all, but the bar is hidden then.
        m_progress->setRange(0, 0);
    }
    m_caption->setVisible(progress && !progress->caption.empty());
    m_caption->setText(progress ? QString::fromStdString(progress->caption) : QString());
    using Action = CatalogReleaseStatusPresentation::Action;
    m_button->setVisible(m_presentation.action != Action::none);
    m_button->setText(QString::fromStdString(m_presentation.actionLabel));
    // Cancel gives up the default role, since a dialog presses its default button on Enter.
    m_button->setDefault(m_presentation.action != Action::cancel);
    // The object name follows the action, so a lookup by name finds this one button under
    // "catalog.release.download" only while it offers the download.
    m_button->setObjectName(m_presentation.action == Action::download ? QStringLiteral("catalog.release.download")
                                                                      : QStringLiteral("catalog.release.action"));
    m_note->setVisible(m_presentation.note.has_value());
    m_note->setText(QString::fromStdString(m_presentation.note.value_or("")));
}

void CatalogReleaseStatusView::act()
{
    using Action = CatalogReleaseStatusPresentation::Action;
    switch (m_presentation.action) {
    case Action::none:
        return;
    case Action::cancel:
        m_release.controller().cancelDownload();
        return;
    case Action::download:
        m_release.controller().startDownload();
        return;
    case Action::retry:
        // The action comes from the last rebuild, while the phase is read now. Offline leads to a
        // new check; a retry in another phase starts the download again.
        if (m_release.phase().kind() == CatalogReleasePhase::Kind::offline) {
            detached(recheck(), "re-check the catalog release");
        } else {
            m_release.controller().startDownload();
        }
        return;
    }
}

QCoro::Task<void> CatalogReleaseStatusView::recheck()
{
    // The view can be destroyed while the manifest is being refreshed. The guarded pointer then
    // reads null and the evaluation is skipped; the local reference lets the code after the wait
    // reach the publisher without reading a member.
    QPointer<CatalogReleaseStatusView> self(this);
    m_release.controller().setPhase(CatalogReleasePhase::checking());
    auto& release = m_release;
    co_await release.refreshManifest(true);
    if (self) {
        co_await release.evaluate();
    }
}

} // namespace tessavane
