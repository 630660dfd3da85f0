/*
 * Builds the move dialog and keeps its buttons in step with the model it owns. present() opens the
 * sheet before loading, so the list starts empty and locationsChanged fills it. A click starts a
 * detached coroutine that asks the model to move; movingChanged disables the buttons and enables
 * them again around it. A successful move accepts the dialog, which emits finished, and
 * WA_DeleteOnClose then deletes the sheet with its child model.
 */
#include "features/storage/move_card_sheet.h"

#include "features/collection/desktop_move_sheet.h"
#include "ui/accessibility/certification_ids.h"
#include "ui/concurrency/detached.h"
#include "ui/layout/desktop_page_scroll.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {

MoveCardSheet::MoveCardSheet(CollectionItemID itemID, std::optional<StorageServices> services,
                             UserActionFeedbackCenter* feedback, QWidget* window)
    : QDialog(window, Qt::Sheet)
    , m_model(new MoveCardModel(std::move(itemID), std::move(services), feedback, this))
{
    setObjectName(QStringLiteral("collection.move.sheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localizedText("collection.move"));

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 12, 0, 12);
    stack->setSpacing(8);
    auto* title = new QLabel(localizedText("collection.move"), this);
    title->setObjectName(QStringLiteral("collection.move.title"));
    title->setFont(TessavaneTypography::headline());
    title->setContentsMargins(16, 0, 16, 0);
    stack->addWidget(title);

    auto* scroll = new DesktopPageScroll(nullptr, PageScrollSettings::form(), this);
    scroll->setObjectName(QStringLiteral("collection.move.root"));
    m_list = new QWidget(scroll);
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 8, 0, 8);
    m_rows->setSpacing(0);
    // Has to stay the last item: fillDestinations inserts its rows in front of it, so a short list
    // sits at the top instead of spreading over the height.
    m_rows->addStretch(1);
    scroll->setContent(m_list);
    stack->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(localizedText("settings.cancel"), this);
    cancel->setObjectName(QStringLiteral("collection.move.cancel"));
    // Keeps the Return key from pressing Cancel as the dialog's automatic default; the destination
    // buttons are set the same way, so Return does not start a move by that route.
    cancel->setAutoDefault(false);
    buttons->addWidget(cancel);
    stack->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(m_model, &MoveCardModel::locationsChanged, this, &MoveCardSheet::fillDestinations);
    connect(m_model, &MoveCardModel::movingChanged, this, &MoveCardSheet::followMoving);
    applyTessavaneSheetChrome(this);
}

MoveCardSheet* MoveCardSheet::present(QWidget* window, const CollectionItemID& itemID,
                                      std::optional<StorageServices> services, UserActionFeedbackCenter* feedback,
                                      std::function<void()> closed)
{
    auto* sheet = new MoveCardSheet(itemID, std::move(services), feedback, window);
    if (closed) {
        // QDialog emits finished for accept and reject alike, so the callback runs after a cancel
        // as well as after a move.
        connect(sheet, &QDialog::finished, sheet, [closed = std::move(closed)] { closed(); });
    }
    sheet->open();
    detached(sheet->m_model->load(), "load the move sheet");
    return sheet;
}

std::string MoveCardSheet::destinationIdentifier(const CollectionLocation& location)
{
    // Path names "Office" and "Box 2" give "Box 2". The identifier follows the name, so two
    // locations with the same own name share it; the click handler therefore works with
    // location.id.
    const std::string name =
        location.pathNames.empty() ? DesktopMoveSheet::rowText(location) : location.pathNames.back();
    return AnalyticsCertificationIDs::storageDestination(name);
}

std::vector<QPushButton*> MoveCardSheet::destinationButtons() const
{
    std::vector<QPushButton*> buttons;
    for (int index = 0; index < m_rows->count(); ++index) {
        // The trailing stretch has no widget, so the cast gives null and the stretch is left out.
        if (auto* button = qobject_cast<QPushButton*>(m_rows->itemAt(index)->widget())) {
            buttons.push_back(button);
        }
    }
    return buttons;
}

void MoveCardSheet::fillDestinations()
{
    // The loop runs over a separate vector, so taking buttons out of the layout does not disturb
    // it. deleteLater leaves a button alive until control returns to the event loop; removing it
    // from the layout first keeps destinationButtons() from listing it meanwhile.
    for (QPushButton* button : destinationButtons()) {
        m_rows->removeWidget(button);
        button->deleteLater();
    }
    int row = 0;
    for (const auto& location : m_model->locations()) {
        auto* button = new QPushButton(QString::fromStdString(DesktopMoveSheet::rowText(location)), m_list);
        button->setObjectName(QString::fromStdString(destinationIdentifier(location)));
        button->setFlat(true);
        button->setAutoDefault(false);
        button->setMinimumHeight(36);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 16px; padding-right: 16px;"));
        // A load can finish while a move runs, and new buttons missed the movingChanged that
        // started it.
        button->setEnabled(!m_model->isMoving());
        const QPointer<MoveCardSheet> self(this);
        connect(button, &QPushButton::clicked, this, [self, id = location.id] {
            if (!self) {
                return;
            }
            // The coroutine takes the sheet and destination as parameters because those are copied
            // into its frame. Captures would live in the temporary lambda, which is gone once this
            // statement ends, while the coroutine may still be waiting.
            detached(
                [](QPointer<MoveCardSheet> sheet, LocationID destination) -> QCoro::Task<void> {
                    QCoro::Task<bool> moving = sheet->m_model->move(std::move(destination));
                    const bool moved = co_await moving;
                    // The sheet may have been closed during the wait. After a failed move it stays
                    // open, with its buttons enabled again, for another try.
                    if (moved && sheet) {
                        sheet->accept();
                    }
                }(self, id),
                "move the card");
        });
        m_rows->insertWidget(row++, button);
    }
}

void MoveCardSheet::followMoving()
{
    for (QPushButton* button : destinationButtons()) {
        button->setEnabled(!m_model->isMoving());
    }
}

} // namespace tessavane
