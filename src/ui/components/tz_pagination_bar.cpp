/*
 * Shows the paging controls of a PaginationBarModel in one of two forms: a wide row, or a compact
 * pair of rows when the width falls below wideWidth. Each form has its own widgets, listed in a
 * Controls; the compact set exists only once arrange has needed it. User input goes to the model,
 * and the model's signals come back through refresh and refreshPageField, which fill whichever
 * sets exist, so a switch of form shows the same values. refresh ends in arrange once the bar has
 * a size, since new texts change the widths compared there.
 */
#include "ui/components/tz_pagination_bar.h"

#include "foundation/localization/l10n.h"
#include "foundation/localization/localized_format.h"
#include "ui/components/kept_look_combo_box.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/cached_drawing.h"
#include "ui/theme/symbol_icons.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <optional>

namespace tessavane {
namespace {

constexpr int tzPaginationBarHorizontalPadding = 20;
constexpr int tzPaginationBarVerticalPadding = 8;
constexpr double loadingOpacity = 0.72;
constexpr double dividerOpacity = 0.45;
constexpr double smallestSummaryScale = 0.75;
// The compact arrangement's fixed sizes, which give its narrowest width before it is built.
constexpr int compactButtonSide = 36;
constexpr int compactFieldWidth = 40;
constexpr int compactNavigationSpacing = 6;
constexpr int compactSummarySpacing = 8;
constexpr int pageSizeMenuMinimumWidth = 56;

QFont captionFont()
{
    return TessavaneTypography::caption();
}

// One line of caption text in the secondary colour. A shrinking one gets as small as 75 % of its size before it is
// truncated; the others keep their width. Its natural width is measured once per text and font: layouts ask for it
// many times, and a text that fits is drawn as it is, without shaping it again to elide it.
class CaptionText : public QWidget {
public:
    CaptionText(const QString& text, bool shrinks, QWidget* parent)
        : QWidget(parent)
        , m_shrinks(shrinks)
    {
        setSizePolicy(shrinks ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
        setText(text);
    }

    void setText(const QString& text)
    {
        // refresh sets the summary again whether or not it changed; an equal text must not cost a
        // layout pass and a repaint.
        if (text == m_text) {
            return;
        }
        m_text = text;
        m_measured.reset();
        setAccessibleName(text);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const Measure& measure = measured(captionFont());
        // Rounded up so that a caption given its hint is never narrower than its text, and
        // paintEvent takes the unscaled branch.
        return QSize(static_cast<int>(std::ceil(measure.width)), static_cast<int>(std::ceil(measure.height)));
    }

    // A minimum width of 0 is what lets a row squeeze the shrinking caption below its text; the
    // height stays.
    QSize minimumSizeHint() const override { return m_shrinks ? QSize(0, sizeHint().height()) : sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QFont font = captionFont();
        const double natural = measured(font).width;
        const QColor color = TessavaneColor::textSecondary();
        if (natural <= width()) {
            // Every load of a page shows the same captions: each is shaped and drawn once.
            const QString key = QStringLiteral("tessavane.caption:%1:%2:%3:%4")
                                    .arg(color.rgba())
                                    .arg(static_cast<int>(layoutDirection()))
                                    .arg(font.key(), m_text);
            drawCachedLook(painter, rect(), key, [&](QPainter& drawing, const QRectF& area) {
                drawing.setLayoutDirection(layoutDirection());
                drawing.setFont(font);
                drawing.setPen(color);
                drawing.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, m_text);
            });
            return;
        }
        painter.setPen(color);
        if (natural > 0) {
            // A text 200 wide in a width of 170 is drawn at 85 % of its size. In 100 the factor of
            // 0.5 is raised to 0.75, which leaves it about 150 wide, and the elision below cuts it
            // to 100.
            font.setPointSizeF(font.pointSizeF() * std::max(width() / natural, smallestSummaryScale));
        }
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    struct Measure {
        QFont font;
        double width = 0;
        double height = 0;
    };

    // Measures on the first call and again after a new text or font. The reference points into
    // m_measured, so it holds only until the next setText or a call with another font.
    const Measure& measured(const QFont& font) const
    {
        if (!m_measured || m_measured->font != font) {
            const QFontMetricsF metrics(font);
            m_measured = Measure{font, metrics.horizontalAdvance(m_text), metrics.height()};
        }
        return *m_measured;
    }

    QString m_text;
    bool m_shrinks;
    mutable std::optional<Measure> m_measured;
};

// A bordered navigation button: its title in the wide form, a symbol in a circle of at least 36 pt in the compact.
class NavigationButton : public QAbstractButton {
public:
    NavigationButton(const QString& title, std::string_view symbol, bool compact, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
        , m_compact(compact)
    {
        // The title is set in the compact form too: only the symbol is painted there, so the
        // tooltip and the accessible name are what tell the button's purpose.
        setText(title);
        setAccessibleName(title);
        setToolTip(title);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        if (m_compact) {
            return QSize(compactButtonSide, compactButtonSide);
        }
        const QFontMetricsF metrics(font());
        // A title 50 wide and 14 high gives 74 by 28, as 14 + 10 stays under the least height; one
        // 20 high gives 30.
        return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 24,
                     std::max(28, static_cast<int>(std::ceil(metrics.height())) + 10));
    }

protected:
    // Each look (form, colours, font and title or symbol) is drawn once and kept: a bar shows the same few.
    void paintEvent(QPaintEvent*) override
    {
        // Pressed and disabled enter the key below only through these colours, so a state that is
        // to look different needs a colour or a key part of its own.
        const QColor fill = isDown() ? TessavaneColor::hoverSurface() : TessavaneColor::surfaceElevated();
        const QColor border = TessavaneColor::border();
        const QColor content = isEnabled() ? TessavaneColor::textPrimary() : TessavaneColor::textMuted();
        const QString key =
            QStringLiteral("tessavane.paginationButton:%1:%2:%3:%4:%5:%6")
                .arg(m_compact ? 1 : 0)
                .arg(fill.rgba())
                .arg(border.rgba())
                .arg(content.rgba())
                .arg(font().key(), m_compact ? QString::fromUtf8(m_symbol.data(), m_symbol.size()) : text());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        drawCachedLook(painter, rect(), key, [&](QPainter& drawing, const QRectF& area) {
            paintLook(drawing, area.toRect(), fill, border, content);
        });
    }

private:
    void paintLook(QPainter& painter, const QRect& area, const QColor& fill, const QColor& border,
                   const QColor& content) const
    {
        // Inset by half the pen width, so the border's outer edge meets the widget's edge instead
        // of being cut off.
        const QRectF box = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        if (m_compact) {
            shape.addEllipse(box);
        } else {
            shape.addRoundedRect(box, 6, 6);
        }
        painter.fillPath(shape, fill);
        painter.setPen(QPen(border, 1));
        painter.drawPath(shape);
        if (m_compact) {
            const QPixmap symbol = symbolPixmap(m_symbol, 14, content);
            painter.drawPixmap(QRectF(area.width() / 2.0 - 7, area.height() / 2.0 - 7, 14, 14), symbol,
                               QRectF(symbol.rect()));
            return;
        }
        painter.setFont(font());
        painter.setPen(content);
        painter.drawText(area, Qt::AlignCenter, text());
    }

    // A view, not a copy: the text must outlive the button. tzPaginationBarSymbolName returns
    // string literals, which do.
    std::string_view m_symbol;
    bool m_compact;
};

constexpr std::array<TzPaginationBar::Button, 4> buttonOrder{
    TzPaginationBar::Button::first, TzPaginationBar::Button::previous, TzPaginationBar::Button::next,
    TzPaginationBar::Button::last};

std::string_view titleKey(TzPaginationBar::Button button)
{
    switch (button) {
    case TzPaginationBar::Button::first:
        return "pagination.first";
    case TzPaginationBar::Button::previous:
        return "pagination.previous";
    case TzPaginationBar::Button::next:
        return "pagination.next";
    case TzPaginationBar::Button::last:
        return "pagination.last";
    }
    return {};
}

std::string_view tzPaginationBarSymbolName(TzPaginationBar::Button button)
{
    switch (button) {
    case TzPaginationBar::Button::first:
        return "backward.end";
    case TzPaginationBar::Button::previous:
        return "chevron.backward";
    case TzPaginationBar::Button::next:
        return "chevron.forward";
    case TzPaginationBar::Button::last:
        return "forward.end";
    }
    return {};
}

CaptionText* captionLabel(const QString& text, QWidget* parent)
{
    return new CaptionText(text, false, parent);
}

} // namespace

// The widgets of one form, pointed to but not owned: Qt's parent widgets delete them. Both forms
// fill all fields except ofTotal, which stays null in the compact one.
struct TzPaginationBar::Controls {
    CaptionText* summary = nullptr;
    QWidget* pageSizeRow = nullptr;
    QComboBox* pageSizes = nullptr;
    std::array<QAbstractButton*, 4> buttons{};
    QWidget* pageEntry = nullptr;
    QLineEdit* field = nullptr;
    CaptionText* ofTotal = nullptr;
};

// The model is held by reference and must outlive the bar.
TzPaginationBar::TzPaginationBar(PaginationBarModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_wideControls(std::make_unique<Controls>())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(tzPaginationBarHorizontalPadding, tzPaginationBarVerticalPadding,
                               tzPaginationBarHorizontalPadding, tzPaginationBarVerticalPadding);
    layout->setSpacing(0);
    // The bar may be narrower than its wide row: it then switches to the compact one.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // Most bars are only ever wide: the compact arrangement is built the first time the bar is narrower.
    m_wide = buildWide();
    layout->addWidget(m_wide);

    // One effect stays installed, and refresh turns it on while loading. refresh uses it without a
    // null check, so it has to be set before the first call.
    auto* dimming = new QGraphicsOpacityEffect(this);
    dimming->setOpacity(loadingOpacity);
    dimming->setEnabled(false);
    setGraphicsEffect(dimming);

    connect(&m_model, &PaginationBarModel::windowChanged, this, [this] { refresh(); });
    connect(&m_model, &PaginationBarModel::loadingChanged, this, [this] { refresh(); });
    connect(&m_model, &PaginationBarModel::pageFieldChanged, this, &TzPaginationBar::refreshPageField);
    // The signals report only later changes, so both are called once here to show what the model
    // holds already.
    refresh();
    refreshPageField(m_model.pageField());
}

// Defined where Controls is complete, as unique_ptr needs that to delete them.
TzPaginationBar::~TzPaginationBar() = default;

QWidget* TzPaginationBar::buildPageSizeRow(Controls& controls, bool showsCaption)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const QString itemsPerPage = localizedText("pagination.items_per_page");
    if (showsCaption) {
        layout->addWidget(captionLabel(itemsPerPage, row));
    }
    controls.pageSizes = new KeptLookComboBox(row);
    for (const auto option : PageWindow::pageSizeOptions) {
        // The number travels as item data because the shown text is localized. refreshControls
        // looks it up with the same qint64 type.
        controls.pageSizes->addItem(QString::fromStdString(formatLocalizedInteger(option)),
                                    QVariant::fromValue<qint64>(option));
    }
    controls.pageSizes->setMinimumWidth(pageSizeMenuMinimumWidth);
    controls.pageSizes->setMaximumWidth(72);
    controls.pageSizes->setAccessibleName(itemsPerPage);
    layout->addWidget(controls.pageSizes);
    row->setAccessibleName(itemsPerPage);
    // activated comes only from a user's choice, so setCurrentIndex in refreshControls does not
    // send the size back to the model.
    connect(controls.pageSizes, &QComboBox::activated, this, [this, sizes = controls.pageSizes](int index) {
        m_model.choosePageSize(sizes->itemData(index).value<qint64>());
    });
    controls.pageSizeRow = row;
    return row;
}

// Adds the widgets in their visual order, with the page entry between the backward and forward
// buttons. The group is returned without a parent, so the caller must put it in a layout, whose
// widget then owns it.
QWidget* TzPaginationBar::buildNavigation(Controls& controls, bool compact)
{
    auto* group = new QWidget;
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(compact ? compactNavigationSpacing : 8);
    const auto addButton = [&](Button which) {
        auto* button =
            new NavigationButton(localizedText(titleKey(which)), tzPaginationBarSymbolName(which), compact, group);
        // refreshControls treats slots 0 and 1 as the backward buttons and 2 and 3 as the forward
        // ones, so the values of Button must keep that order.
        controls.buttons[static_cast<std::size_t>(which)] = button;
        layout->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, which] {
            switch (which) {
            case Button::first:
                m_model.goFirst();
                break;
            case Button::previous:
                m_model.goPrevious();
                break;
            case Button::next:
                m_model.goNext();
                break;
            case Button::last:
                m_model.goLast();
                break;
            }
        });
    };
    addButton(Button::first);
    addButton(Button::previous);

    auto* entry = new QWidget(group);
    auto* entryLayout = new QHBoxLayout(entry);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->setSpacing(compact ? 0 : 6);
    if (!compact) {
        entryLayout->addWidget(captionLabel(localizedText("pagination.page"), entry));
    }
    controls.field = new QLineEdit(entry);
    controls.field->setAlignment(Qt::AlignCenter);
    controls.field->setFont(captionFont());
    controls.field->setAccessibleName(localizedText("pagination.go_to_page"));
    if (compact) {
        controls.field->setFixedSize(compactFieldWidth, compactButtonSide);
    } else {
        controls.field->setFixedWidth(44);
    }
    entryLayout->addWidget(controls.field);
    if (!compact) {
        controls.ofTotal = captionLabel(QString(), entry);
        entryLayout->addWidget(controls.ofTotal);
    }
    entry->setAccessibleName(localizedText("pagination.go_to_page"));
    controls.pageEntry = entry;
    layout->addWidget(entry);
    // textEdited reports typing only, so the setText in refreshPageField does not loop back into
    // the model.
    connect(controls.field, &QLineEdit::textEdited, this,
            [this](const QString& typed) { m_model.editPageField(typed); });
    // Return and focus leaving the field both submit.
    connect(controls.field, &QLineEdit::editingFinished, this, [this] { m_model.submitPageField(); });

    addButton(Button::next);
    addButton(Button::last);
    return group;
}

QWidget* TzPaginationBar::buildWide()
{
    auto* wide = new QWidget(this);
    auto* layout = new QHBoxLayout(wide);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_wideControls->summary = new CaptionText(QString(), true, wide);
    layout->addWidget(m_wideControls->summary);
    layout->addWidget(buildPageSizeRow(*m_wideControls, true));
    layout->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(buildNavigation(*m_wideControls, false));
    return wide;
}

QWidget* TzPaginationBar::buildCompact()
{
    m_compactControls = std::make_unique<Controls>();
    auto* compact = new QWidget(this);
    auto* layout = new QVBoxLayout(compact);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(compactSummarySpacing);
    auto* summaryRow = new QWidget(compact);
    m_compactSummary = new QBoxLayout(QBoxLayout::LeftToRight, summaryRow);
    m_compactSummary->setContentsMargins(0, 0, 0, 0);
    m_compactControls->summary = new CaptionText(QString(), true, summaryRow);
    // The row was built without a parent and gets it here; arrangeCompactSummary then places it in
    // the layout, and may do so again later.
    buildPageSizeRow(*m_compactControls, false)->setParent(summaryRow);
    arrangeCompactSummary(false);
    layout->addWidget(summaryRow);

    auto* navigationRow = new QHBoxLayout;
    navigationRow->setSpacing(0);
    navigationRow->addStretch(1);
    navigationRow->addWidget(buildNavigation(*m_compactControls, true));
    navigationRow->addStretch(1);
    layout->addLayout(navigationRow);
    return compact;
}

// Builds the compact form on first need and then brings it up to date, because refresh and
// refreshPageField passed it over while it did not exist. It starts hidden; arrange shows it.
// Later calls return at once.
void TzPaginationBar::ensureCompact()
{
    if (m_compact) {
        return;
    }
    m_compact = buildCompact();
    m_compact->hide();
    this->layout()->addWidget(m_compact);
    refreshControls(*m_compactControls);
    m_compact->setEnabled(!m_model.isLoading());
    m_compactControls->field->setText(m_model.pageField());
}

int TzPaginationBar::compactMinimumWidth() const
{
    if (m_compact) {
        return m_compact->minimumSizeHint().width();
    }
    // The navigation row: four round buttons and the page field between their spacings; the summary row beside it
    // shrinks to its page-size menu.
    const int navigation = 4 * compactButtonSide + compactFieldWidth + 4 * compactNavigationSpacing;
    // 4 * 36 + 40 + 4 * 6 = 208 against 56 + 16 = 72, so the navigation row decides. The bar's own
    // padding is not included; minimumSizeHint adds 40 for 248. A widget added in buildNavigation
    // has to be added to this sum too.
    return std::max(navigation, pageSizeMenuMinimumWidth + 2 * compactSummarySpacing);
}

void TzPaginationBar::arrangeCompactSummary(bool stacked)
{
    // takeAt hands over the layout item, which must be deleted; the widgets survive as children of
    // the summary row and are added again below. Without the loop, old spacers would pile up with
    // each rearrangement.
    while (m_compactSummary->count() > 0) {
        delete m_compactSummary->takeAt(0);
    }
    m_summaryStacked = stacked;
    if (stacked) {
        m_compactSummary->setDirection(QBoxLayout::TopToBottom);
        m_compactSummary->setSpacing(4);
        m_compactSummary->addWidget(m_compactControls->summary);
        m_compactSummary->addWidget(m_compactControls->pageSizeRow, 0, Qt::AlignRight);
    } else {
        m_compactSummary->setDirection(QBoxLayout::LeftToRight);
        m_compactSummary->setSpacing(8);
        m_compactSummary->addWidget(m_compactControls->summary);
        m_compactSummary->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        m_compactSummary->addWidget(m_compactControls->pageSizeRow);
    }
}

// The least width at which the wide row is used, padding included. It can be asked while the row
// is hidden, because only the row itself is hidden and its layout still counts the children.
int TzPaginationBar::wideWidth() const
{
    return m_wide->sizeHint().width() + 2 * tzPaginationBarHorizontalPadding;
}

void TzPaginationBar::arrange(int width)
{
    const bool compact = width < wideWidth();
    // Once built, the compact form is handled at wide widths too, where its summary goes back to
    // side by side.
    if (compact || m_compact) {
        ensureCompact();
        // With a summary 150 wide and a menu row 60 wide the limit is 150 + 24 + 60 + 40 = 274: at
        // 260 the two are stacked, at 280 they share a line.
        const int summaryRowWidth = m_compactControls->summary->sizeHint().width() + 3 * compactSummarySpacing +
                                    m_compactControls->pageSizeRow->sizeHint().width() +
                                    2 * tzPaginationBarHorizontalPadding;
        const bool stacked = compact && width < summaryRowWidth;
        if (stacked != m_summaryStacked) {
            arrangeCompactSummary(stacked);
        }
    }
    // m_compact is not null inside: either compact is true and ensureCompact has just run, or the
    // bar was compact and built it earlier.
    if (compact != m_isCompact) {
        m_isCompact = compact;
        m_wide->setVisible(!compact);
        m_compact->setVisible(compact);
    }
    // The forms differ in height, so the parent layout has to ask for the hints again.
    updateGeometry();
}

// Gives the button of the form in use. The pointer belongs to that form, so ask again after a
// resize rather than keep it; pageField and pageSizeMenu work alike.
QAbstractButton* TzPaginationBar::button(Button which) const
{
    return (m_isCompact ? m_compactControls : m_wideControls)->buttons[static_cast<std::size_t>(which)];
}

QLineEdit* TzPaginationBar::pageField() const
{
    return (m_isCompact ? m_compactControls : m_wideControls)->field;
}

QComboBox* TzPaginationBar::pageSizeMenu() const
{
    return (m_isCompact ? m_compactControls : m_wideControls)->pageSizes;
}

// Asks for the wide width even while compact, so that a layout with room lets the bar return to
// its wide form; only the height follows the form in use.
QSize TzPaginationBar::sizeHint() const
{
    const QSize content = (m_isCompact ? m_compact : m_wide)->sizeHint();
    return QSize(wideWidth(), content.height() + 2 * tzPaginationBarVerticalPadding);
}

QSize TzPaginationBar::minimumSizeHint() const
{
    const QSize content = (m_isCompact ? m_compact : m_wide)->sizeHint();
    // Based on the compact width even while wide, so that a layout may narrow the bar past the
    // point where it switches.
    return QSize(compactMinimumWidth() + 2 * tzPaginationBarHorizontalPadding,
                 content.height() + 2 * tzPaginationBarVerticalPadding);
}

void TzPaginationBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), TessavaneColor::surface());
    painter.setOpacity(dividerOpacity);
    painter.fillRect(QRect(0, 0, width(), 1), TessavaneColor::separator());
}

void TzPaginationBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width());
}

void TzPaginationBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    arrange(width());
    // Runs on each show event, not only the first.
    m_model.appear();
}

void TzPaginationBar::refreshControls(Controls& controls)
{
    const PageWindow& window = m_model.window();
    controls.summary->setText(m_model.summaryText());
    // A size outside pageSizeOptions gives -1, which leaves the menu with nothing chosen; the
    // row's description still states the size.
    const int sizeIndex = controls.pageSizes->findData(QVariant::fromValue<qint64>(window.pageSize));
    controls.pageSizes->setCurrentIndex(sizeIndex);
    controls.pageSizeRow->setAccessibleDescription(QString::fromStdString(formatLocalizedInteger(window.pageSize)));
    controls.buttons[0]->setEnabled(m_model.canGoBack());
    controls.buttons[1]->setEnabled(m_model.canGoBack());
    controls.buttons[2]->setEnabled(m_model.canGoForward());
    controls.buttons[3]->setEnabled(m_model.canGoForward());
    controls.field->setPlaceholderText(m_model.currentPageText());
    controls.pageEntry->setAccessibleDescription(m_model.pageOfText());
    if (controls.ofTotal) {
        controls.ofTotal->setText(m_model.ofTotalText());
    }
}

void TzPaginationBar::refresh()
{
    // Texts come before arrange, which measures them to choose the form.
    refreshControls(*m_wideControls);
    if (m_compact) {
        refreshControls(*m_compactControls);
        m_compact->setEnabled(!m_model.isLoading());
    }
    setAccessibleDescription(m_model.pageOfText());
    m_wide->setEnabled(!m_model.isLoading());
    graphicsEffect()->setEnabled(m_model.isLoading());
    // Before the bar has its first width it stays wide; its layout's first pass gives it the width to arrange by.
    if (testAttribute(Qt::WA_Resized)) {
        arrange(width());
    } else {
        updateGeometry();
    }
}

void TzPaginationBar::refreshPageField(const QString& text)
{
    // Both fields get the text, so a switch of form keeps what was typed; the compact pointer may
    // be null. setText moves the cursor to the end, so an equal text is left alone: otherwise an
    // echo of the user's own typing would throw the cursor out of the middle of the number.
    for (Controls* controls : {m_wideControls.get(), m_compactControls.get()}) {
        if (controls && controls->field->text() != text) {
            controls->field->setText(text);
        }
    }
}

} // namespace tessavane
