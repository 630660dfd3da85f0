/*
 * Shows one diagnostics value as a grid, with names on the left and values on the right. The
 * constructor and setDiagnostics store the value and have the grid refilled from it. Each value
 * label may show a shortened text but carries the whole one in its "fullText" property, which
 * valueTexts reads back.
 */
#include "features/catalog/catalog_transfer_diagnostics_view.h"

#include "features/catalog/catalog_sync_view_style.h"
#include "models/catalog_transfer/catalog_transfer_presentation.h"
#include "ui/localization/localized_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessavane {

CatalogTransferDiagnosticsView::CatalogTransferDiagnosticsView(CatalogTransferDiagnostics diagnostics,
                                                               bool localIsDesktop, QWidget* parent)
    : QWidget(parent)
    , m_diagnostics(std::move(diagnostics))
    , m_localIsDesktop(localIsDesktop)
    , m_rows(new QGridLayout)
{
    setObjectName(QStringLiteral("catalog_sync.diagnostics"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(4);
    auto* title = CatalogSyncViewStyle::body(this);
    title->setText(localizedText("catalog_sync.diagnostics_title"));
    layout->addWidget(title);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setVerticalSpacing(4);
    m_rows->setHorizontalSpacing(8);
    // The value column takes the spare width, so values end at the right edge whatever the length
    // of the names.
    m_rows->setColumnStretch(1, 1);
    layout->addLayout(m_rows);
    rebuild();
}

void CatalogTransferDiagnosticsView::setDiagnostics(CatalogTransferDiagnostics diagnostics)
{
    // An equal value leaves the labels alone, so text the user has selected in them survives
    // repeated updates.
    if (diagnostics == m_diagnostics) {
        return;
    }
    m_diagnostics = std::move(diagnostics);
    rebuild();
}

void CatalogTransferDiagnosticsView::rebuild()
{
    // A layout item does not own its widget, so both are deleted. Taking from index 0 moves the
    // rest up, and a null item ends the loop.
    while (auto* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int row = 0;
    for (const auto& [titleKey, value] : CatalogTransferPresentation::diagnosticsRows(m_diagnostics)) {
        auto* title = CatalogSyncViewStyle::caption(this);
        // The caption style wraps by default; a name has to stay on one line beside its value.
        title->setWordWrap(false);
        title->setText(localizedText(titleKey));
        auto* shown = CatalogSyncViewStyle::digits(this);
        CatalogSyncViewStyle::setTextColor(*shown, true);
        shown->setObjectName(QString::fromStdString(titleKey));
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // One line; a long value is shortened in the middle.
        const auto text = QString::fromStdString(value);
        shown->setToolTip(text);
        // The width is measured with the label's own font, which digits has already set. A text of
        // up to 360 pixels stays whole.
        shown->setText(shown->fontMetrics().elidedText(text, Qt::ElideMiddle, 360));
        shown->setProperty("fullText", text);
        m_rows->addWidget(title, row, 0, Qt::AlignLeft | Qt::AlignBaseline);
        m_rows->addWidget(shown, row, 1, Qt::AlignRight | Qt::AlignBaseline);
        ++row;
    }
}

QStringList CatalogTransferDiagnosticsView::valueTexts() const
{
    QStringList values;
    // A grid's row count does not shrink when items are taken out. After ten rows are replaced by
    // eight it still reports ten, and the null test skips the two empty positions.
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        if (auto* item = m_rows->itemAtPosition(row, 1); item && item->widget()) {
            values << item->widget()->property("fullText").toString();
        }
    }
    return values;
}

} // namespace tessavane
