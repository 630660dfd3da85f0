/*
 * Arranges the form's controls, which must exist before either builder runs. buildFormContent()
 * puts them in labelled rows under headers, and buildStructuredContent() in captioned fields and
 * pairs inside titled sections. Each builder installs the form's own layout, and a widget takes
 * only one, so a form gets one builder, run once. Controls that the chosen arrangement has no
 * place for are hidden. Both fill the lists of grading, trade and sale widgets, so the same draft
 * flags can drive either presentation.
 */
#include "features/collection_item/add_to_collection_layout.h"
#include "features/collection_item/collection_item_form.h"
#include "models/collection/collection_item_form_text.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/localization/localized_text.h"
#include "ui/theme/tessavane_chrome.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"
#include "ui/theme/theme_controller.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>
#include <chrono>

namespace tessavane {
namespace {

// The three flag toggles: in one row 20 apart when they fit, otherwise in one column 10 apart.
class FlagsArrangement : public QWidget {
public:
    // The layout makes the toggles children of this widget, so m_toggles only points at them and
    // does not own them.
    FlagsArrangement(std::vector<QWidget*> toggles, QWidget* parent)
        : QWidget(parent)
        , m_toggles(std::move(toggles))
        , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        // Goes through the member, because the parameter `toggles` was moved from in the
        // initializer list.
        for (auto* toggle : m_toggles) {
            m_layout->addWidget(toggle, 0, Qt::AlignLeft | Qt::AlignVCenter);
        }
        // Takes up the spare room, so the toggles stay together at the start in either direction.
        m_layout->addStretch(1);
        arrange(true);
    }

    bool isOneRow() const { return m_layout->direction() == QBoxLayout::LeftToRight; }

    // Asks for the width of the widest toggle only, not of the whole row. Without this the
    // layout's own minimum, which in one row is the sum of the toggles, would keep the parent from
    // narrowing the widget far enough to switch to a column. The height follows the current
    // arrangement: three toggles 22 high need 22 in a row and 3 * 22 + 2 * 10 = 86 in a column.
    QSize minimumSizeHint() const override
    {
        int width = 0;
        int height = 0;
        for (const auto* toggle : m_toggles) {
            width = std::max(width, toggle->sizeHint().width());
            height += toggle->sizeHint().height();
        }
        return QSize(width, isOneRow() ? rowHeight() : height + columnSpacing * 2);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The test uses the toggles' size hints and not the current direction, so a given width
        // leads to the same arrangement whether the widget is growing or shrinking, and it cannot
        // flip back and forth.
        arrange(rowWidth() <= width());
    }

private:
    static constexpr int rowSpacing = 20;
    static constexpr int columnSpacing = 10;

    // The width one row needs, with a gap between neighbours only. Toggles 80, 90 and 70 wide need
    // 240 + 2 * 20 = 280: at 280 they stay in a row, at 279 they become a column.
    int rowWidth() const
    {
        int width = rowSpacing * static_cast<int>(m_toggles.size() - 1);
        for (const auto* toggle : m_toggles) {
            width += toggle->sizeHint().width();
        }
        return width;
    }

    int rowHeight() const
    {
        int height = 0;
        for (const auto* toggle : m_toggles) {
            height = std::max(height, toggle->sizeHint().height());
        }
        return height;
    }

    // Runs on every resize, so it returns early when nothing would change. m_arranged lets the
    // first call through: the layout is created left to right already, and without the flag the
    // constructor's call would return before setting the spacing.
    void arrange(bool oneRow)
    {
        const auto direction = oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_layout->direction() == direction && m_layout->spacing() >= 0 && m_arranged) {
            return;
        }
        m_arranged = true;
        m_layout->setDirection(direction);
        m_layout->setSpacing(oneRow ? rowSpacing : columnSpacing);
        // The minimum height differs between row and column, so the parent layout has to ask for
        // it again.
        updateGeometry();
    }

    std::vector<QWidget*> m_toggles;
    QBoxLayout* m_layout;
    bool m_arranged = false;
};

} // namespace

// Puts `content` beside a title of fixed width, so that the fields of all such rows start at the
// same x. An empty label still takes that width, which is how the message rows line up under their
// fields. The row's layout takes over `content` as a child.
QWidget* CollectionItemForm::labeledRow(const QString& label, QWidget* content)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AddToCollectionLayout::labelSpacing);
    auto* title = desktopBrandLabel(label, TessavaneTypography::body(), &TessavaneColor::textPrimary, row);
    title->setFixedWidth(AddToCollectionLayout::labelWidth);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Ties the title to its control for label shortcuts and for assistive technology.
    title->setBuddy(content);
    content->setMinimumWidth(AddToCollectionLayout::minimumContentWidth);
    // Only the horizontal policy changes; a control that can grow in height, such as a notes
    // editor, keeps that ability.
    content->setSizePolicy(QSizePolicy::Expanding, content->sizePolicy().verticalPolicy());
    layout->addWidget(title, 0, Qt::AlignVCenter);
    layout->addWidget(content, 1, Qt::AlignVCenter);
    return row;
}

// Sections appear in the order in which section() is called, because each call appends its frame
// to the form's layout at once.
void CollectionItemForm::buildFormContent()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const auto section = [&](const char* key) {
        auto* header =
            desktopBrandLabel(localizedText(key), TessavaneTypography::headline(), &TessavaneColor::textPrimary, this);
        header->setContentsMargins(0, 16, 0, 0);
        header->setObjectName(QStringLiteral("collectionItemForm.section.") + QString::fromUtf8(key));
        auto* body = new QWidget(this);
        auto* rows = new QVBoxLayout(body);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        auto* frame = new QWidget(this);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        frameLayout->addWidget(header);
        frameLayout->addWidget(body);
        layout->addWidget(frame);
        // The frame holds header and rows together, so hiding it removes the whole section; the
        // caller fills `rows` afterwards.
        return std::pair{frame, rows};
    };

    auto [copy, copyRows] = section("form.copy");
    // The spin box shows the number, so its label is the bare title.
    copyRows->addWidget(labeledRow(localizedText("collection.quantity"), m_quantityStepper));
    copyRows->addWidget(labeledRow(localizedText("collection.condition"), m_condition));
    copyRows->addWidget(labeledRow(localizedText("card.foil_type"), m_foilType));
    copyRows->addWidget(labeledRow(localizedText("collection.language"), m_language));
    copyRows->addWidget(labeledRow(localizedText("collection.storage"), m_storage));

    m_moreDetails = new QPushButton(localizedText("form.more_details"), this);
    m_moreDetails->setObjectName(QStringLiteral("collectionItemForm.moreDetails"));
    // The flag is set before syncControls() runs, so that the sync already sees it. A click only
    // turns it on.
    connect(m_moreDetails, &QPushButton::clicked, this, [this] {
        m_showMore = true;
        syncControls();
    });
    layout->addWidget(m_moreDetails, 0, Qt::AlignLeft);

    auto* segments = new QWidget(this);
    auto* segmentLayout = new QHBoxLayout(segments);
    segmentLayout->setContentsMargins(0, 0, 0, 0);
    segmentLayout->setSpacing(0);
    segmentLayout->addWidget(m_raw);
    segmentLayout->addWidget(m_isGraded);
    auto [grading, gradingRows] = section("form.grading");
    gradingRows->addWidget(labeledRow(localizedText("collection.graded"), segments));
    // The complete rows go into the list, so a label goes away with its field. The raw/graded
    // choice above stays out of it, or the user could not switch back once the details are hidden.
    for (auto* row : {labeledRow(localizedText("collection.grading_company"), m_gradingCompany),
                      labeledRow(localizedText("collection.grade"), m_grade),
                      labeledRow(localizedText("collection.certification"), m_certification)}) {
        gradingRows->addWidget(row);
        m_gradingDetails.push_back(row);
    }

    // Titled after its rows: the copy section already has the storage row.
    auto [storage, storageRows] = section("form.page_and_slot");
    storageRows->addWidget(labeledRow(localizedText("collection.page"), m_page));
    storageRows->addWidget(labeledRow(localizedText("collection.slot"), m_slot));

    auto [purchase, purchaseRows] = section("form.purchase");
    purchaseRows->addWidget(labeledRow(localizedText("collection.purchase_date"), m_purchaseDate));
    purchaseRows->addWidget(labeledRow(localizedText("collection.purchase_price_per_copy"), m_purchasePrice));
    purchaseRows->addWidget(labeledRow(QString(), m_purchasePriceMessage));
    purchaseRows->addWidget(labeledRow(localizedText("collection.acquisition_source"), m_purchaseSource));
    // No layout takes the currency label in this presentation, so it must not show.
    m_currency->hide();

    auto [notes, notesRows] = section("form.notes");
    notesRows->addWidget(labeledRow(localizedText("collection.notes"), m_notes));
    notesRows->addWidget(m_favorite);
    notesRows->addWidget(m_forTrade);
    notesRows->addWidget(m_forSale);
    auto* tradeRow = labeledRow(localizedText("collection.trade_notes"), m_tradeNotes);
    notesRows->addWidget(tradeRow);
    m_tradeDetails.push_back(tradeRow);
    // The message has a row of its own here and is listed too; otherwise it could stay behind when
    // the sale rows are hidden.
    for (auto* row : {labeledRow(localizedText("collection.asking_price"), m_askingPrice),
                      labeledRow(QString(), m_askingPriceMessage),
                      labeledRow(localizedText("collection.sale_notes"), m_saleNotes)}) {
        notesRows->addWidget(row);
        m_saleDetails.push_back(row);
    }
    // Every section except the copy section, as whole frames. The structured builder does not fill
    // this list.
    m_extraSections = {grading, storage, purchase, notes};
    layout->addStretch(1);

    // These belong to the structured quantity field; the spin box stands in for them here. The
    // casts give the braced list one element type, as the loop needs.
    for (auto* hidden : {static_cast<QWidget*>(m_quantityField), static_cast<QWidget*>(m_quantityDecrement),
                         static_cast<QWidget*>(m_quantityIncrement)}) {
        hidden->hide();
    }
}

// Takes a localization key, unlike labeledRow(), which takes the finished text.
QWidget* CollectionItemForm::stacked(const char* key, QWidget* content)
{
    return new CollectionItemStackedField(localizedText(key), 7, content, this);
}

// Builds a pair in the arrangement that suits the width known now and records it in m_twoColumns,
// so that later width changes can reach every pair. A pair made without this method would not
// follow them.
CollectionItemFormTwoColumn* CollectionItemForm::twoColumn(QWidget* left, QWidget* right)
{
    auto* row = new CollectionItemFormTwoColumn(twoColumnRowsSideBySide(), 20, left, right, this);
    m_twoColumns.push_back(row);
    return row;
}

void CollectionItemForm::buildStructuredContent()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_structured = new QWidget(this);
    m_structured->setObjectName(QStringLiteral("collectionItemForm.structured"));
    // The filter receives the events of this inner widget itself, not those of its children.
    m_structured->installEventFilter(this);
    outer->addWidget(m_structured);
    auto* layout = new QVBoxLayout(m_structured);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(26);
    const auto rows = [&](std::initializer_list<QWidget*> widgets) {
        auto* body = new QWidget(this);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        for (auto* widget : widgets) {
            column->addWidget(widget);
        }
        return body;
    };
    // Appends at once, so call order is screen order. The content is an argument and therefore
    // complete before its section is created.
    const auto section = [&](const char* key, QWidget* content) {
        auto* added = new CollectionItemFormSection(localizedText(key), content, this);
        added->setObjectName(QStringLiteral("collectionItemForm.section.") + QString::fromUtf8(key));
        layout->addWidget(added);
        return added;
    };

    // The number field, then minus and plus with no gap between them so they look like one
    // control. The stretch at the end keeps the group at its natural width on the left.
    auto* quantity = new QWidget(this);
    auto* quantityLayout = new QHBoxLayout(quantity);
    quantityLayout->setContentsMargins(0, 0, 0, 0);
    quantityLayout->setSpacing(12);
    quantityLayout->addWidget(m_quantityField);
    auto* stepper = new QWidget(this);
    auto* stepperLayout = new QHBoxLayout(stepper);
    stepperLayout->setContentsMargins(0, 0, 0, 0);
    stepperLayout->setSpacing(0);
    stepperLayout->addWidget(m_quantityDecrement);
    stepperLayout->addWidget(m_quantityIncrement);
    quantityLayout->addWidget(stepper);
    quantityLayout->addStretch(1);
    m_quantityStepper->hide();

    section("form.copy",
            rows({twoColumn(stacked("collection.quantity", quantity), stacked("collection.condition", m_condition)),
                  twoColumn(stacked("card.foil_type", m_foilType), stacked("collection.language", m_language)),
                  stacked("collection.storage", m_storage)}));

    auto* segments = new QWidget(this);
    segments->setAccessibleName(localizedText("form.grading"));
    auto* segmentLayout = new QHBoxLayout(segments);
    segmentLayout->setContentsMargins(0, 0, 0, 0);
    segmentLayout->setSpacing(0);
    // Equal stretch lets the two segments share the full width of the field.
    segmentLayout->addWidget(m_raw, 1);
    segmentLayout->addWidget(m_isGraded, 1);
    auto* gradingPair =
        twoColumn(stacked("collection.grading_company", m_gradingCompany), stacked("collection.grade", m_grade));
    auto* certification = stacked("collection.certification", m_certification);
    // Hiding the pair hides company and grade together with their captions. The segments are left
    // out, so the choice stays reachable.
    m_gradingDetails = {gradingPair, certification};
    section("form.grading", rows({stacked("form.grading", segments), gradingPair, certification}));

    section("form.storage_location", twoColumn(stacked("collection.page", m_page), stacked("collection.slot", m_slot)));

    // Currency and amount share a line, and the message goes below both inside the same column.
    // This keeps it under the price, not under the date, when the pair is side by side.
    auto* price = new QWidget(this);
    auto* priceLayout = new QHBoxLayout(price);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    priceLayout->setSpacing(8);
    priceLayout->addWidget(m_currency);
    priceLayout->addWidget(m_purchasePrice, 1);
    auto* priceColumn = new QWidget(this);
    auto* priceColumnLayout = new QVBoxLayout(priceColumn);
    priceColumnLayout->setContentsMargins(0, 0, 0, 0);
    priceColumnLayout->setSpacing(4);
    priceColumnLayout->addWidget(price);
    priceColumnLayout->addWidget(m_purchasePriceMessage);
    // Lets the date field fill its column when the pair is side by side, where it would otherwise
    // not ask for extra width.
    m_purchaseDate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    section("form.purchase", rows({twoColumn(stacked("collection.purchase_date", m_purchaseDate),
                                             stacked("collection.purchase_price_per_copy", priceColumn)),
                                   stacked("collection.acquisition_source", m_purchaseSource)}));

    section("form.notes", stacked("collection.notes", m_notes));

    // The same three toggles that the form presentation puts in separate rows; here they wrap by
    // their own width, independently of the two-column pairs.
    auto* flags = new FlagsArrangement({m_favorite, m_forTrade, m_forSale}, this);
    flags->setObjectName(QStringLiteral("collectionItemForm.flags"));
    auto* trade = stacked("collection.trade_notes", m_tradeNotes);
    auto* askingColumn = new QWidget(this);
    auto* askingLayout = new QVBoxLayout(askingColumn);
    askingLayout->setContentsMargins(0, 0, 0, 0);
    askingLayout->setSpacing(4);
    askingLayout->addWidget(m_askingPrice);
    askingLayout->addWidget(m_askingPriceMessage);
    auto* asking = stacked("collection.asking_price", askingColumn);
    auto* sale = stacked("collection.sale_notes", m_saleNotes);
    // The asking price message sits inside askingColumn, so it is hidden along with `asking` and
    // needs no entry of its own.
    m_tradeDetails = {trade};
    m_saleDetails = {asking, sale};
    section("form.flags", rows({flags, trade, asking, sale}));
    layout->addStretch(1);
}

} // namespace tessavane
