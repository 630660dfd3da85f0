/*
 * Wraps the erase page in a window-modal dialog and keeps it open while the page's model works.
 * Every way of closing, whether the button, Escape or the window's own close, ends in the `done`
 * override, which does nothing during work. The model doesn't exist until the page is first shown,
 * so the button is tied to it through `modelCreated`.
 */
#include "features/portability/personal_data_purge_sheet.h"

#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_chrome.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tessavane {

PersonalDataPurgeSheet::PersonalDataPurgeSheet(PersonalDataPurgeView::Environment environment, QWidget* window)
    : QDialog(window, Qt::Sheet)
    , m_page(new PersonalDataPurgeView(std::move(environment), this))
    , m_done(new QPushButton(localizedText("settings.done"), this))
{
    setObjectName(QStringLiteral("personalData.sheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(localizedText("personal_data.title"));
    resize(720, 760);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 12);
    stack->setSpacing(8);
    stack->addWidget(m_page, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addStretch(1);
    m_done->setObjectName(QStringLiteral("personalData.done"));
    m_done->setAutoDefault(false);
    buttons->addWidget(m_done);
    stack->addLayout(buttons);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_page, &PersonalDataPurgeView::modelCreated, this, &PersonalDataPurgeSheet::followModel);
    applyTessavaneSheetChrome(this);
}

PersonalDataPurgeSheet* PersonalDataPurgeSheet::present(QWidget* window, PersonalDataPurgeView::Environment environment,
                                                        std::function<void()> closed)
{
    auto* sheet = new PersonalDataPurgeSheet(std::move(environment), window);
    if (closed) {
        // `finished` is emitted from `QDialog::done`, so an attempt refused during work doesn't
        // run the callback.
        connect(sheet, &QDialog::finished, sheet, [closed = std::move(closed)] { closed(); });
    }
    sheet->open();
    return sheet;
}

void PersonalDataPurgeSheet::followModel()
{
    // Runs on `modelCreated`, when `model()` is already set; connecting in the constructor would
    // find none.
    connect(m_page->model(), &PersonalDataPurgeViewModel::workingChanged, this,
            [this] { m_done->setEnabled(!isWorking()); });
}

bool PersonalDataPurgeSheet::isWorking() const
{
    // Before the first show there is no model, which counts as idle, so the sheet can close.
    return m_page->model() && m_page->model()->isWorking();
}

void PersonalDataPurgeSheet::done(int result)
{
    if (!isWorking()) {
        QDialog::done(result);
    }
}

} // namespace tessavane
