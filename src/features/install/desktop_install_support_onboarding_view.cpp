/*
 * Lays out the support-contact screen and turns its two answers into calls of the launch model's
 * finish: none for continuing, the text of the field for saving. The outcome comes back through
 * the model's validationMessageChanged signal, on which showValidation updates the label under the
 * field. Labels carry their string-table key as object name, and applyColors finds them by that
 * name at construction and after a palette or style change. The model is held by a QPointer, so
 * once it is gone the buttons do nothing.
 */
#include "features/install/desktop_install_support_onboarding_view.h"

#include "features/install/desktop_install_launch_model.h"
#include "features/install/official_contact_links.h"
#include "ui/concurrency/detached.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessavane {
namespace {

// The key serves as text and as object name; applyColors looks the label up by it, so a key
// changed here must change there too.
QLabel* desktopInstallSupportOnboardingViewTextLabel(const char* key, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(localizedText(key), parent);
    label->setObjectName(key);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace

// Builds the widgets first, then connects them, and last calls showValidation and applyColors,
// which need the labels to exist.
DesktopInstallSupportOnboardingView::DesktopInstallSupportOnboardingView(DesktopInstallLaunchModel* model,
                                                                         QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName("desktop.support_contact");
    setAccessibleName(localizedText("desktop.support_contact"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(this);
    // With the 32-pixel margins on both sides, the text is at most 560 - 64 = 496 pixels wide; the
    // stretches above and below keep the column in the vertical middle.
    column->setMaximumWidth(560);
    outer->addStretch();
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch();

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(20);
    layout->addWidget(desktopInstallSupportOnboardingViewTextLabel("desktop.support_contact_title",
                                                                   TessavaneTypography::title(), column));
    layout->addWidget(desktopInstallSupportOnboardingViewTextLabel("desktop.support_contact_body",
                                                                   TessavaneTypography::body(), column));
    layout->addWidget(desktopInstallSupportOnboardingViewTextLabel("desktop.support_contact_email_note",
                                                                   TessavaneTypography::body(), column));
    layout->addWidget(desktopInstallSupportOnboardingViewTextLabel("desktop.support_contact_official_note",
                                                                   TessavaneTypography::caption(), column));
    layout->addWidget(new OfficialContactLinks(column));

    m_email = new QLineEdit(column);
    m_email->setObjectName("desktop.support_contact_field");
    m_email->setPlaceholderText(localizedText("desktop.support_contact_field"));
    m_email->setAccessibleName(localizedText("desktop.support_contact_field"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    layout->addWidget(m_email);

    m_validation = new QLabel(column);
    m_validation->setObjectName("desktop.support_contact_validation");
    m_validation->setAccessibleDescription(localizedText("desktop.support_contact_validation"));
    m_validation->setFont(TessavaneTypography::caption());
    m_validation->setWordWrap(true);
    layout->addWidget(m_validation);

    auto* buttons = new QHBoxLayout();
    auto* continueButton = new QPushButton(localizedText("desktop.support_contact_continue"), column);
    continueButton->setObjectName("desktop.support_contact_continue");
    continueButton->setShortcut(QKeySequence(Qt::Key_Escape));
    auto* saveButton = new QPushButton(localizedText("desktop.support_contact_save_email"), column);
    saveButton->setObjectName("desktop.support_contact_save_email");
    saveButton->setDefault(true);
    buttons->addWidget(continueButton, 0, Qt::AlignVCenter);
    buttons->addStretch();
    buttons->addWidget(saveButton, 0, Qt::AlignVCenter);
    layout->addLayout(buttons);

    // A default button answers the Return key only inside a QDialog, and this is a plain widget,
    // so an action brings the key to the Save button. Return is the main key, Enter the one on the
    // keypad.
    auto* saveByKey = new QAction(this);
    saveByKey->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Limits the keys to times when the focus is in this screen or one of its children.
    saveByKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(saveByKey, &QAction::triggered, saveButton, &QPushButton::click);
    // The shortcut works only once the action belongs to a widget.
    addAction(saveByKey);

    connect(continueButton, &QPushButton::clicked, this, [this] {
        if (m_model) {
            detached(m_model->finish(std::nullopt), "finish the support-contact screen");
        }
    });
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (m_model) {
            // The text goes out as typed. An empty field arrives as an empty string, which finish
            // can tell from the none of the Continue button.
            detached(m_model->finish(m_email->text()), "finish the support-contact screen");
        }
    });
    if (m_model) {
        connect(m_model, &DesktopInstallLaunchModel::validationMessageChanged, this,
                &DesktopInstallSupportOnboardingView::showValidation);
    }
    // Takes over a message the model may already hold, since the signal reports only later
    // changes.
    showValidation();
    applyColors();
}

void DesktopInstallSupportOnboardingView::showValidation()
{
    const auto message = m_model ? m_model->validationMessage() : std::nullopt;
    m_validation->setText(message ? localizedText(*message) : QString());
    // A hidden label takes no room in the layout, so the buttons move up when there is no message.
    m_validation->setVisible(message.has_value());
}

// Fills the whole area itself, as a plain widget subclass does not paint an opaque background by
// default. The colour is asked for on each paint, so it needs no update in applyColors.
void DesktopInstallSupportOnboardingView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), TessavaneColor::background());
    QWidget::paintEvent(event);
}

// The palettes that applyColors sets go to the child labels, whose change events do not come back
// to this widget, so this does not recurse.
void DesktopInstallSupportOnboardingView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        applyColors();
    }
}

void DesktopInstallSupportOnboardingView::applyColors()
{
    // The lookup may find nothing, for instance when a change event comes before the constructor
    // has built the labels; the label is then skipped.
    if (auto* title = findChild<QLabel*>("desktop.support_contact_title")) {
        setTextColor(title, TessavaneColor::textPrimary());
    }
    for (const char* key : {"desktop.support_contact_body", "desktop.support_contact_email_note",
                            "desktop.support_contact_official_note", "desktop.support_contact_validation"}) {
        if (auto* label = findChild<QLabel*>(key)) {
            setTextColor(label, TessavaneColor::textSecondary());
        }
    }
}

} // namespace tessavane
