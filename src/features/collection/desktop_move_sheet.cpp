/*
 * Shows the destinations for a move as a list and passes the user's choice to the model. A chosen
 * row is written to the model's sheets, and their change signal comes back to
 * `refreshDestination()`, which sets the row selection, heading and confirm button again. Because
 * the list is both input and display, `m_fillingList` marks the changes made by code so that they
 * aren't taken for the user's. Closing runs through `done()`, where `m_closing` stops the sheet
 * and the `showMove` flag from closing each other twice.
 */
#include "features/collection/desktop_move_sheet.h"

#include "features/collection/desktop_collection_view_model.h"
#include "foundation/localization/l10n.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstddef>

namespace tessavane {
namespace {

// Holds the raw location id of a row, so a row is matched by id and two locations with the same
// text stay distinct.
constexpr int locationRole = Qt::UserRole;

} // namespace

DesktopMoveSheet::DesktopMoveSheet(DesktopCollectionViewModel& model, QWidget* window)
    : QDialog(window, Qt::Sheet)
    , m_model(&model)
{
    setObjectName(QStringLiteral("collection.moveSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(420, 360);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("collection.moveSheet.heading"));
    m_heading->setFont(TessavaneTypography::title2());
    stack->addWidget(m_heading);

    auto* subheading = new QLabel(localizedText("desktop.choose_destination"), this);
    subheading->setObjectName(QStringLiteral("collection.moveSheet.subheading"));
    followBrandTextColor(subheading, &TessavaneColor::textSecondary);
    stack->addWidget(subheading);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("collection.moveSheet.locations"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumHeight(240);
    stack->addWidget(m_list, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(localizedText("settings.cancel"), this);
    cancel->setObjectName(QStringLiteral("collection.moveSheet.cancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    m_confirm = new QPushButton(this);
    m_confirm->setObjectName(QStringLiteral("collection.moveSheet.confirm"));
    m_confirm->setDefault(true);
    buttons->addWidget(m_confirm);
    stack->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (!m_model) {
            return;
        }
        // The sheet deletes itself on close and may be gone before the move ends, for example once
        // `showMove` is cleared. The guarded pointer is then null and the `accept()` below is
        // skipped.
        const QPointer<DesktopMoveSheet> sheet(this);
        auto move = m_model->selectionActions().confirmMove();
        // The task and the sheet go in as parameters because a coroutine keeps its parameters in
        // its own frame. Captures would live in the temporary lambda, which is gone after this
        // statement while the coroutine may still be suspended.
        detached(
            [](QCoro::Task<void> running, QPointer<DesktopMoveSheet> closing) -> QCoro::Task<void> {
                co_await running;
                if (closing) {
                    closing->accept();
                }
            }(std::move(move), sheet),
            "move the copies");
    });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        // Clearing and reselecting rows in code emits this signal too. Without the flag, a refill
        // would write an empty destination to the model and lose the user's choice.
        if (m_fillingList || !m_model) {
            return;
        }
        const auto chosen = m_list->selectedItems();
        if (chosen.isEmpty()) {
            m_model->sheets().setMoveDestination(std::nullopt);
        } else {
            m_model->sheets().setMoveDestination(
                LocationID(chosen.first()->data(locationRole).toString().toStdString()));
        }
    });
    // The model clears `showMove` when a confirmed move starts; the sheet goes with it.
    connect(&model.sheets(), &DesktopCollectionSheets::showMoveChanged, this, [this] {
        // `done()` clears `showMove` itself, so this handler can run in the middle of a close;
        // `m_closing` keeps it from accepting a sheet that is already closing.
        if (m_model && !m_model->sheets().showMove() && !m_closing) {
            accept();
        }
    });
    connect(&model, &DesktopCollectionViewModel::locationsChanged, this, &DesktopMoveSheet::refreshLocations);
    connect(&model.sheets(), &DesktopCollectionSheets::moveDestinationChanged, this,
            &DesktopMoveSheet::refreshDestination);
    connect(&model.selection(), &DesktopCollectionSelectionFlow::selectionGenerationChanged, this,
            &DesktopMoveSheet::refreshDestination);

    applyTessavaneSheetChrome(this);
    // Comes last because it needs the list, heading and button to exist; it also gives the heading
    // and button their first texts through `refreshDestination()`.
    refreshLocations();
}

DesktopMoveSheet* DesktopMoveSheet::present(DesktopCollectionViewModel& model, QWidget* window)
{
    auto* sheet = new DesktopMoveSheet(model, window);
    sheet->open();
    return sheet;
}

std::string DesktopMoveSheet::heading(std::int64_t selectedCount)
{
    return L10n::resolved("desktop.move_n", "Move %lld Cards…", {selectedCount});
}

std::string DesktopMoveSheet::rowText(const CollectionLocation& location)
{
    std::string joined;
    for (std::size_t index = 0; index < location.pathNames.size(); ++index) {
        if (index > 0) {
            joined += " \u2192 ";
        }
        joined += location.pathNames[index];
    }
    // The fallback covers an empty path and also a path whose single name is empty, since both
    // leave `joined` empty.
    return joined.empty() ? location.name : joined;
}

std::string DesktopMoveSheet::confirmTitle(std::int64_t selectedCount, const std::vector<CollectionLocation>& locations,
                                           const std::optional<LocationID>& destination)
{
    std::string name = L10n::text("desktop.no_location");
    if (destination) {
        for (const auto& location : locations) {
            if (location.id.rawValue() == destination->rawValue()) {
                name = location.name;
                break;
            }
        }
    }
    return L10n::Desktop::moveConfirm(selectedCount, name);
}

// `accept()` and `reject()` both end here, so this is the one place that resets the model's flag.
// A repeated call returns at once, and the first result stands.
void DesktopMoveSheet::done(int result)
{
    if (m_closing) {
        return;
    }
    // Must be set before `setShowMove(false)`, whose change signal can lead straight back into
    // this method.
    m_closing = true;
    if (m_model) {
        m_model->sheets().setShowMove(false);
    }
    QDialog::done(result);
}

void DesktopMoveSheet::refreshLocations()
{
    if (!m_model) {
        return;
    }
    m_fillingList = true;
    m_list->clear();
    for (const auto& location : m_model->locations()) {
        // Passing the list to the constructor appends the row and makes the list its owner;
        // `clear()` deletes it.
        auto* row = new QListWidgetItem(QString::fromStdString(rowText(location)), m_list);
        row->setData(locationRole, QString::fromStdString(location.id.rawValue()));
    }
    m_fillingList = false;
    // `clear()` dropped the selected row, so the model's destination has to be selected again
    // among the new rows.
    refreshDestination();
}

void DesktopMoveSheet::refreshDestination()
{
    if (!m_model) {
        return;
    }
    const auto& destination = m_model->sheets().moveDestination();
    m_fillingList = true;
    m_list->clearSelection();
    if (destination) {
        for (int row = 0; row < m_list->count(); ++row) {
            auto* item = m_list->item(row);
            if (item->data(locationRole).toString().toStdString() == destination->rawValue()) {
                item->setSelected(true);
                // The row is made current as well as selected, so that the arrow keys move on from
                // it.
                m_list->setCurrentItem(item);
                break;
            }
        }
    }
    m_fillingList = false;
    const auto count = selectedCount();
    m_heading->setText(QString::fromStdString(heading(count)));
    m_confirm->setText(QString::fromStdString(confirmTitle(count, m_model->locations(), destination)));
    // Without a destination the button stays disabled, although its text already carries the
    // no-location wording.
    m_confirm->setEnabled(destination.has_value());
}

std::int64_t DesktopMoveSheet::selectedCount() const
{
    // Counts the selected ids, and gives 0 once the model is destroyed.
    return m_model ? static_cast<std::int64_t>(m_model->selection().selection().ids.size()) : 0;
}

} // namespace tessavane
