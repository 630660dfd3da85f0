#include "features/owned_copies/owned_copies_view.h"

#include "features/catalog_browser/catalog_virtual_grid.h"
#include "features/owned_copies/owned_copies_reading.h"
#include "features/owned_copies/owned_copies_view_model.h"
#include "features/owned_copies/owned_copy_row.h"
#include "foundation/localization/l10n.h"
#include "foundation/localization/localized_format.h"
#include "services/memory/memory_management_service.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/scheme_background.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tessavane {

OwnedCopiesView::OwnedCopiesView(CardID cardID, std::optional<CardVariantID> variantID,
                                 std::optional<OwnedCopiesDependencies> dependencies,
                                 std::function<void(const CollectionItemID&)> openCopy, QWidget* parent)
    : QWidget(parent)
    , m_cardID(std::move(cardID))
    , m_variantID(std::move(variantID))
    , m_dependencies(std::move(dependencies))
    , m_openCopy(std::move(openCopy))
{
    setObjectName(QStringLiteral("ownedCopies.root"));
    SchemeBackground::install(this, &TessavaneColor::background, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 0);
    layout->setSpacing(8);
    auto* title = new QLabel(localizedText("card.view_owned_copies"), this);
    title->setObjectName(QStringLiteral("ownedCopies.title"));
    title->setFont(TessavaneTypography::title2());
    layout->addWidget(title);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("ownedCopies.count"));
    m_count->setFont(TessavaneTypography::caption());
    followBrandTextColor(m_count, &TessavaneColor::textSecondary);
    m_count->hide();
    layout->addWidget(m_count);

    auto* scroll = new DesktopPageScroll(nullptr, PageScrollSettings::panel(PageScrollBackdrop::contentFill), this);
    scroll->setObjectName(QStringLiteral("ownedCopies.list"));
    m_scroll = scroll;
    auto* content = new QWidget(scroll);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 16);
    CatalogVirtualGrid::Options options;
    options.rowSpacing = 0;
    options.cellHeight = [](int) { return OwnedCopyRow::height; };
    m_rows = new CatalogVirtualGrid(options, content);
    m_rows->setObjectName(QStringLiteral("ownedCopies.rows"));
    contentLayout->addWidget(m_rows);
    contentLayout->addStretch(1);
    scroll->setContent(content);
    layout->addWidget(m_scroll, 1);
}

OwnedCopiesView::~OwnedCopiesView() = default;

OwnedCopiesViewModel* OwnedCopiesView::model() const
{
    return m_model;
}

void OwnedCopiesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        detached(start(), "start the owned copies");
    }
}

void OwnedCopiesView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Covered by a pushed page or popped; a minimised window keeps its rows.
    if (!event->spontaneous() && m_model) {
        m_model->releaseCopyPage();
    }
}

QCoro::Task<void> OwnedCopiesView::start()
{
    if (!m_dependencies || !m_dependencies->database) {
        co_return;
    }
    if (!m_model) {
        m_model = new OwnedCopiesViewModel(m_cardID, m_variantID,
                                           std::make_shared<StoreOwnedCopiesReading>(m_dependencies->database), this);
        connect(m_model, &OwnedCopiesViewModel::recordsChanged, this, &OwnedCopiesView::showRecords);
        connect(m_model, &OwnedCopiesViewModel::totalCountChanged, this, &OwnedCopiesView::showCount);
        if (m_dependencies->memory) {
            // Held weakly: the registration goes with the model, and a second list of the card is not added.
            m_dependencies->memory->registerParticipant(m_model->memoryParticipant(), false);
        }
        showCount();
    }
    const QPointer<OwnedCopiesViewModel> model = m_model;
    QCoro::Task<void> loading = model->loadInitial();
    co_await loading;
}

void OwnedCopiesView::showCount()
{
    if (!m_model) {
        return;
    }
    m_count->setText(QString::fromStdString(L10n::text("card.owned_quantity") + ": " +
                                            formatLocalized("%lld", {m_model->totalCount()})));
    m_count->show();
}

void OwnedCopiesView::showRecords()
{
    if (!m_model) {
        return;
    }
    const QPointer<OwnedCopiesViewModel> model = m_model;
    const auto loading = m_dependencies ? m_dependencies->imageLoading : nullptr;
    m_rows->setCells(static_cast<int>(m_model->records().size()), [this, model, loading](int index) -> QWidget* {
        if (!model || index >= static_cast<int>(model->records().size())) {
            return nullptr;
        }
        // Asked once the row is made, on a later turn: a row coming on screen near the end loads the next page.
        QMetaObject::invokeMethod(
            model,
            [model, index] {
                if (model) {
                    model->rowAppeared(index);
                }
            },
            Qt::QueuedConnection);
        return new OwnedCopyRow(model->records()[static_cast<std::size_t>(index)], index, m_openCopy, nullptr, loading);
    });
}

} // namespace tessavane
