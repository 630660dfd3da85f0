/*
 * Builds the diagnostics page by throwing its content away and rebuilding it from the view model's
 * current state. The view model's changed signal and a palette change both lead to render, which
 * reads the sections, the last release and the working flag and swaps a new widget into the scroll
 * area. The buttons and the first show only start coroutines on the view model; their results come
 * back through changed. No label or button is updated in place, so state that must survive a
 * redraw belongs in the view model.
 */
#include "features/memory/memory_diagnostics_view.h"

#include "features/memory/memory_diagnostics_view_model.h"
#include "foundation/localization/l10n.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

QString localized(std::string_view englishKey)
{
    return QString::fromStdString(L10n::text(englishKey));
}

// Copies the secondary colour into the label's own palette once, so a later theme change does not
// reach it. changeEvent rebuilds the page for that reason.
QLabel* footnote(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(TessavaneTypography::caption());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, TessavaneColor::textSecondary());
    label->setPalette(palette);
    return label;
}

// Lays the lines out on a two-column grid. A labelled line uses column 0 for its label and column
// 1 for its value, while a note spans both. The counter advances once per line: a labelled line
// followed by a note fills row 0 in two cells, then row 1 across.
QWidget* sectionWidget(const MemoryDiagnosticsSection& section, const QString& identifier, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(identifier);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(section.title, box);
    title->setFont(TessavaneTypography::headline());
    layout->addWidget(title);
    auto* rows = new QGridLayout();
    // The label column takes the spare width, which pushes the values to the right edge.
    rows->setColumnStretch(0, 1);
    int row = 0;
    for (const auto& line : section.lines) {
        if (line.isNote()) {
            rows->addWidget(footnote(line.text, box), row++, 0, 1, 2);
            continue;
        }
        // The row is not advanced here, because the value added below shares it.
        rows->addWidget(new QLabel(line.label, box), row, 0);
        auto* value = new QLabel(line.text, box);
        // Fixed-width digits keep the figures aligned between refreshes.
        value->setFont(TessavaneTypography::fixedPitch(TessavaneTypography::body()));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setObjectName("memory.value." + line.label);
        rows->addWidget(value, row++, 1);
    }
    layout->addLayout(rows);
    return box;
}

} // namespace

MemoryDiagnosticsView::MemoryDiagnosticsView(std::shared_ptr<MemoryDiagnosticsSource> source, QWidget* parent)
    : QWidget(parent)
    , m_model(new MemoryDiagnosticsViewModel(std::move(source), this))
    , m_scroll(new DesktopPageScroll(nullptr, PageScrollSettings::form(), this))
{
    setObjectName("memory.diagnostics");
    setWindowTitle(localized("Memory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    applyTessavaneFormChrome(m_scroll);
    layout->addWidget(m_scroll);
    connect(m_model, &MemoryDiagnosticsViewModel::changed, this, &MemoryDiagnosticsView::render);
    // Draws the page before there is a snapshot, so it opens with the view model's fallback values
    // instead of staying blank.
    render();
}

void MemoryDiagnosticsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again. The flag limits the automatic
    // refresh to the first one; later ones come from the button.
    if (!m_appeared) {
        m_appeared = true;
        detached(m_model->refresh(), "refresh the memory diagnostics");
    }
}

void MemoryDiagnosticsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        render();
    }
}

// Builds the complete new content first and only then replaces the old one. It can run inside a
// button's click handler, since releaseMemory emits changed before its first suspension.
void MemoryDiagnosticsView::render()
{
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(18);
    layout->addWidget(footnote(localized("Release Memory clears reconstructable caches only. It never deletes "
                                         "collection data, catalog database rows, personal photos, pricing history, "
                                         "scanner history, or cloud sync state."),
                               content));
    int index = 0;
    // The object names follow the position in sections(), from memory.section.0 for the first, so
    // reordering the sections there changes the names here.
    for (const auto& section : m_model->sections()) {
        layout->addWidget(sectionWidget(section, QStringLiteral("memory.section.%1").arg(index++), content));
    }
    if (const auto lastRelease = m_model->lastReleaseSection()) {
        layout->addWidget(sectionWidget(*lastRelease, QStringLiteral("memory.section.lastRelease"), content));
    }
    auto* buttons = new QHBoxLayout();
    auto* refresh = new QPushButton(localized("Refresh"), content);
    refresh->setObjectName("memory.refresh");
    auto* release = new QPushButton(localized("Release Reclaimable Memory"), content);
    release->setObjectName("memory.release");
    // The enabled state is read once, while the buttons are built. They become usable again only
    // because the view model emits changed after clearing its working flag, which brings a new
    // render.
    refresh->setEnabled(!m_model->isWorking());
    release->setEnabled(!m_model->isWorking());
    // The handler captures the view model rather than this view or the button, as the button is
    // replaced on every render while the view model stays.
    connect(refresh, &QPushButton::clicked, m_model,
            [model = m_model] { detached(model->refresh(), "refresh the memory diagnostics"); });
    connect(release, &QPushButton::clicked, m_model,
            [model = m_model] { detached(model->releaseMemory(), "release memory from the diagnostics"); });
    buttons->addWidget(refresh);
    buttons->addWidget(release);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    // The old content may hold the button whose click led here: it goes once control returns to the event loop.
    if (QWidget* previous = m_scroll->takeWidget()) {
        previous->hide();
        previous->deleteLater();
    }
    m_scroll->setContent(content);
}

} // namespace tessavane
