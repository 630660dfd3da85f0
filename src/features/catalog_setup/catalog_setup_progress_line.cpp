/*
 * Shows a running transfer as a title over a bar and hides itself otherwise. Each changed signal
 * of the release publisher leads to a refresh that reads the phase anew, so no progress is stored
 * here. Whether the bar can be measured is decided by the setup view model's rule, which the setup
 * screen uses too.
 */
#include "features/catalog_setup/catalog_setup_progress_line.h"

#include "features/catalog_setup/catalog_release_publisher.h"
#include "features/catalog_setup/catalog_setup_view_model.h"
#include "models/catalog_distribution/catalog_setup_presentation.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace tessavane {
namespace {

// The bar's steps; bytes would overflow its integer range.
constexpr int barSteps = 1000;

} // namespace

CatalogSetupProgressLine::CatalogSetupProgressLine(CatalogReleasePublisher* release, QWidget* parent)
    : QWidget(parent)
    , m_release(release)
{
    setObjectName(QStringLiteral("catalog.setup.inlineProgress"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_title = new QLabel(this);
    m_title->setFont(TessavaneTypography::callout());
    followBrandTextColor(m_title, &TessavaneColor::textSecondary);
    m_title->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("catalog.setup.inlineProgress.bar"));
    m_bar->setTextVisible(false);
    m_bar->setMaximumWidth(360);
    followBrandColor(m_bar, QPalette::Highlight, &TessavaneColor::accent);
    column->addWidget(m_title);
    column->addWidget(m_bar);
    if (m_release) {
        connect(m_release, &CatalogReleasePublisher::changed, this, &CatalogSetupProgressLine::refresh);
    }
    // The signal reports later changes only; this call picks up a transfer that already runs, or
    // hides the line.
    refresh();
}

QString CatalogSetupProgressLine::title() const
{
    return m_title->text();
}

void CatalogSetupProgressLine::refresh()
{
    const bool transferring = m_release && CatalogSetupPresentation::isTransfer(m_release->phase());
    setVisible(transferring);
    if (!transferring) {
        return;
    }
    const CatalogReleasePhase& phase = m_release->phase();
    m_title->setText(QString::fromStdString(CatalogSetupPresentation::title(phase)));
    // Determinate implies a known total of at least 1 with fewer bytes received, which the
    // dereference and the division below rely on.
    if (CatalogSetupViewModel::progressKindOf(phase) == CatalogSetupViewModel::ProgressKind::determinate) {
        m_bar->setRange(0, barSteps);
        const auto total = static_cast<double>(*phase.total());
        // Scales the received share to the bar's steps, rounded down: 2 of 3 bytes gives 666.
        m_bar->setValue(static_cast<int>(std::floor(static_cast<double>(phase.received()) / total * barSteps)));
    } else {
        // An equal minimum and maximum of 0 puts a QProgressBar into its busy display.
        m_bar->setRange(0, 0);
    }
}

} // namespace tessavane
