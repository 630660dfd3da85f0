/*
 * Shows the audit export in a read-only text box under a heading. The view creates its model as a
 * child object, listens for csvChanged() and starts the load on its first show event.
 */
#include "features/storage/audit_export_view.h"

#include "ui/components/desktop_brand_label.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tessavane {

AuditExportView::AuditExportView(std::optional<AuditSessionID> sessionID, std::optional<LocationID> locationID,
                                 std::optional<StorageServices> services, QWidget* parent)
    : QWidget(parent)
    , m_model(new AuditExportModel(std::move(sessionID), std::move(locationID), std::move(services), this))
{
    setObjectName(QStringLiteral("audit.export"));
    // Taken from the model once; the title follows whether a session was given and does not change
    // if the checklist is loaded in place of a report.
    const QString title = localizedText(m_model->titleKey());
    setWindowTitle(title);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 12, 20, 20);
    stack->setSpacing(8);
    QLabel* heading = desktopBrandLabel(title, TessavaneTypography::title2(), &TessavaneColor::textPrimary, this);
    heading->setObjectName(QStringLiteral("audit.export.title"));
    stack->addWidget(heading);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("audit.export.text"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFont(TessavaneTypography::caption());
    // Without wrapping, each row of the export keeps a line of its own and long rows scroll
    // sideways.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    stack->addWidget(m_text, 1);
    connect(m_model, &AuditExportModel::csvChanged, this,
            [this] { m_text->setPlainText(QString::fromStdString(m_model->csv())); });
}

void AuditExportView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loaded) {
        // Set before the load starts, so hiding and showing the view again neither repeats the
        // load nor runs two at once.
        m_loaded = true;
        detached(m_model->load(), "load the audit export");
    }
}

} // namespace tessavane
