/*
 * Builds the rows of the desktop settings pages and the card that holds them. A simple row hands a
 * finished control to TzDesktopSettingsRow, whose layout takes ownership and sets it beside the
 * title; the subclasses then reach it again through control(). The toggle and picker signals stay
 * silent when code sets a value, while the credential row's secretChanged also follows setSecret.
 * The credential row stacks three such rows and leaves saving and clearing to callbacks.
 */
#include "ui/settings/tz_desktop_settings_components.h"

#include "ui/components/tz_section_header.h"
#include "ui/theme/brand_text_color.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/tessavane_typography.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tessavane {
namespace {

// Shared by the card's rows and the parts of a credential row, so those parts sit as evenly as
// separate rows.
constexpr int tzDesktopSettingsComponentsSectionSpacing = 12;
constexpr int cardPadding = 16;
constexpr qreal tzDesktopSettingsComponentsCardRadius = 12;
// For a row placed in a card, the control starts at 16 + 200 + 16 = 232 from the card's leading
// edge, and a 220 frame ends at 452.
constexpr int tzDesktopSettingsComponentsRowSpacing = 16;
constexpr int controlFrame = 220;
constexpr int entrySpacing = 8;

using tzDesktopSettingsComponentsColorRole = QColor (*)();

QLabel* brandLabel(const QString& text, const QFont& font, tzDesktopSettingsComponentsColorRole color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    // QLabel guesses the format by default; plain text keeps a value such as "<b>x</b>" from being
    // rendered as markup.
    label->setTextFormat(Qt::PlainText);
    followBrandColor(label, QPalette::WindowText, color);
    return label;
}

// The control's fixed-width frame, the control at its leading edge.
QWidget* framed(QWidget* control, int width)
{
    // Created without a parent because the subclasses call this before their base row exists; the
    // row's layout adopts the frame, and the frame owns the control.
    auto* frame = new QWidget;
    frame->setFixedWidth(width);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 0, Qt::AlignLeft);
    return frame;
}

} // namespace

TzDesktopSettingsSection::TzDesktopSettingsSection(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(tzDesktopSettingsComponentsSectionSpacing);
    // Headline in the primary colour, read as a heading: the section header without an accessory.
    m_title = new TzSectionHeader(title, std::nullopt, this);
    layout->addWidget(m_title);

    m_card = new TessavaneRoundedFill(TessavaneColor::surface, tzDesktopSettingsComponentsCardRadius, this);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    m_rows->setSpacing(tzDesktopSettingsComponentsSectionSpacing);
    // Keeps the rows packed at the top when the card is taller than they need, instead of
    // spreading them over its height.
    m_rows->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_card);
}

// The layout sits on the card, so the row becomes the card's child and is deleted with it.
void TzDesktopSettingsSection::addRow(QWidget* row)
{
    m_rows->addWidget(row);
}

TzDesktopSettingsRow::TzDesktopSettingsRow(const LocalizableResource& title, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , m_control(control)
{
    const QString titleText = QString::fromStdString(title.resolve());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(tzDesktopSettingsComponentsRowSpacing);
    m_title = brandLabel(titleText, TessavaneTypography::body(), &TessavaneColor::textPrimary, this);
    m_title->setWordWrap(true);
    m_title->setFixedWidth(titleWidth);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_title);
    layout->addWidget(control);
    layout->addStretch(1);
    // Set in the base constructor so that subclasses can copy the resolved title to their controls
    // with accessibleName().
    setAccessibleName(titleText);
}

TzDesktopSettingsToggleRow::TzDesktopSettingsToggleRow(const LocalizableResource& title, bool isOn, QWidget* parent)
    : TzDesktopSettingsRow(title, framed(new QCheckBox, controlFrame), parent)
{
    toggle()->setChecked(isOn);
    toggle()->setAccessibleName(accessibleName());
    // clicked, unlike QAbstractButton::toggled, is not emitted by setChecked, so neither the
    // initial state nor setOn comes back as a user change.
    connect(toggle(), &QAbstractButton::clicked, this, &TzDesktopSettingsToggleRow::toggled);
}

// control() is the frame, not the check box, so the box is looked up among the frame's children.
QCheckBox* TzDesktopSettingsToggleRow::toggle() const
{
    return control()->findChild<QCheckBox*>();
}

bool TzDesktopSettingsToggleRow::isOn() const
{
    return toggle()->isChecked();
}

void TzDesktopSettingsToggleRow::setOn(bool on)
{
    toggle()->setChecked(on);
}

TzDesktopSettingsPickerRow::TzDesktopSettingsPickerRow(const LocalizableResource& title, std::vector<Option> options,
                                                       const QVariant& selection, QWidget* parent)
    : TzDesktopSettingsRow(title, framed(new QComboBox, controlFrame), parent)
{
    QComboBox* combo = menu();
    for (auto& option : options) {
        combo->addItem(option.title, option.tag);
    }
    combo->setAccessibleName(accessibleName());
    // Must follow the loop, since the tag is looked up among the items. Adding the first item
    // makes it current, and this call replaces that default.
    setSelection(selection);
    // activated fires for a user's pick even when the same option is picked again, so listeners
    // may receive an unchanged value; setCurrentIndex does not fire it.
    connect(combo, &QComboBox::activated, this,
            [this, combo](int index) { emit selectionChanged(combo->itemData(index)); });
}

QComboBox* TzDesktopSettingsPickerRow::menu() const
{
    return control()->findChild<QComboBox*>();
}

// With no option chosen this is an invalid QVariant.
QVariant TzDesktopSettingsPickerRow::selection() const
{
    return menu()->currentData();
}

void TzDesktopSettingsPickerRow::setSelection(const QVariant& selection)
{
    // findData returns the first match, so of two options with equal tags the earlier is shown.
    // Without a match it returns -1, which clears the choice.
    menu()->setCurrentIndex(menu()->findData(selection));
}

TzDesktopSettingsValueRow::TzDesktopSettingsValueRow(const LocalizableResource& title, const QString& value,
                                                     QWidget* parent)
    : TzDesktopSettingsRow(
          title, brandLabel(value, TessavaneTypography::body(), &TessavaneColor::textSecondary, nullptr), parent)
{
    QLabel* label = valueLabel();
    label->setWordWrap(true);
    label->setMaximumWidth(valueWidth);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAccessibleDescription(value);
}

QLabel* TzDesktopSettingsValueRow::valueLabel() const
{
    // The cast holds because the constructor passes a QLabel as the control.
    return static_cast<QLabel*>(control());
}

void TzDesktopSettingsValueRow::setValue(const QString& value)
{
    valueLabel()->setText(value);
    // The description repeats the visible text for accessibility, so both must change together.
    setAccessibleDescription(value);
}

TzDesktopCredentialRow::TzDesktopCredentialRow(const LocalizableResource& title, const LocalizableResource& status,
                                               const LocalizableResource& fieldTitle, bool isConfigured,
                                               QWidget* parent)
    : QWidget(parent)
    , m_configured(isConfigured)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(tzDesktopSettingsComponentsSectionSpacing);
    setAccessibleName(QString::fromStdString(title.resolve()));

    m_statusRow = new TzDesktopSettingsValueRow({"desktop.status"}, QString::fromStdString(status.resolve()), this);
    layout->addWidget(m_statusRow);

    // Has no parent yet; the settings row built around it below adopts it, with the field and save
    // button inside.
    auto* entry = new QWidget;
    auto* entryLayout = new QVBoxLayout(entry);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->setSpacing(entrySpacing);
    entryLayout->setAlignment(Qt::AlignLeft);
    m_field = new QLineEdit(entry);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setAccessibleName(QString::fromStdString(fieldTitle.resolve()));
    m_field->setFixedWidth(fieldWidth);
    applyTessavaneTextFieldChrome(m_field);
    entryLayout->addWidget(m_field);
    m_save = new QPushButton(QString::fromStdString(LocalizableResource{"pricing.save_credential"}.resolve()), entry);
    // The field starts empty and textChanged has not fired yet, so the disabled state has to be
    // set by hand.
    m_save->setEnabled(false);
    entryLayout->addWidget(m_save, 0, Qt::AlignLeft);
    layout->addWidget(new TzDesktopSettingsRow(fieldTitle, entry, this));

    m_clear = new QPushButton(QString::fromStdString(LocalizableResource{"pricing.clear_credential"}.resolve()));
    followBrandButtonTextColor(m_clear, &TessavaneColor::error);
    m_clearRow = new TzDesktopSettingsRow(title, m_clear, this);
    layout->addWidget(m_clearRow);
    // Hiding the whole row takes its title away with the button.
    m_clearRow->setVisible(m_configured);

    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Any character counts, spaces included.
        m_save->setEnabled(!text.isEmpty());
        // Emitted after the button is updated: a listener may call setSecret from here, and the
        // nested change then has the last word on the enabled state.
        emit secretChanged(text);
    });
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        // Looked up at click time, so the action can be set or replaced after construction;
        // calling an empty std::function would throw.
        if (m_onSave) {
            m_onSave();
        }
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        if (m_onClear) {
            m_onClear();
        }
    });
}

QString TzDesktopCredentialRow::secret() const
{
    return m_field->text();
}

// An empty text clears the entry and, through textChanged, disables the save button. Saving does
// not clear the entry by itself.
void TzDesktopCredentialRow::setSecret(const QString& secret)
{
    // setText moves the cursor to the end and drops the undo history, which would disturb typing
    // if a listener of secretChanged passed the same text back.
    if (secret != m_field->text()) {
        m_field->setText(secret);
    }
}

// Changes the status text alone; the clear row follows setConfigured, so a caller whose credential
// changed calls both.
void TzDesktopCredentialRow::setStatus(const LocalizableResource& status)
{
    m_statusRow->setValue(QString::fromStdString(status.resolve()));
}

void TzDesktopCredentialRow::setConfigured(bool configured)
{
    // Kept apart from the row's visibility, because isVisible() is also false while a parent is
    // hidden.
    m_configured = configured;
    m_clearRow->setVisible(configured);
}

} // namespace tessavane
