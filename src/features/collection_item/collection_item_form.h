#pragma once

#include "features/collection_item/collection_item_form_primitives.h"
#include "models/collection/collection_item_draft.h"
#include "models/collection/collection_item_form_context.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tessavane {

class CollectionItemFormTwoColumn;

// Where the form reads and writes the draft its caller's model owns.
struct CollectionItemDraftBinding {
    std::function<CollectionItemDraft()> read;
    std::function<void(const CollectionItemDraft&)> write;
};

// The fields a caller can put a message under when it refuses a save.
enum class CollectionItemFormField {
    purchasePrice,
    askingPrice,
};

// The one editor of an owned copy's details, in the add sheet (plain sections) and the edit sheet (titled sections).
// It changes nothing but the bound draft: a picked finish also sets the card's first variant of that finish, a picked
// language its code. Hiding a field never clears it. Widgets carry "collectionItemForm.<field>" object names.
class CollectionItemForm : public QWidget {
    Q_OBJECT

public:
    // The structured rows sit side by side from this measured width on, and before any measurement.
    static constexpr int twoColumnMinimumWidth = 560;

    CollectionItemForm(CollectionItemDraftBinding draft, CollectionItemFormContext context, bool compact,
                       CollectionItemFormPresentation presentation, std::function<void()> onFoilTypeChanged = {},
                       QWidget* parent = nullptr);
    ~CollectionItemForm() override;

    CollectionItemFormPresentation presentation() const { return m_presentation; }
    const CollectionItemFormContext& context() const { return m_context; }
    void setContext(CollectionItemFormContext context);
    // Shows the draft as the caller's model holds it now. A draft changed from outside is taken as it is: its
    // finish's variant is not derived again.
    void refresh();
    // A message under a field (none clears it).
    void setFieldMessage(CollectionItemFormField field, const std::optional<QString>& message);

    bool showsMore() const { return m_showMore; }
    // The structured content's last measured width; 0 before it was laid out.
    int contentWidth() const { return m_contentWidth; }
    bool twoColumnRowsSideBySide() const;

    // The foil choices in the order offered.
    std::vector<FoilType> foilChoices() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildFormContent();
    void buildStructuredContent();
    QWidget* labeledRow(const QString& label, QWidget* content);
    QWidget* stacked(const char* key, QWidget* content);
    CollectionItemFormTwoColumn* twoColumn(QWidget* left, QWidget* right);
    void fillPickers();
    void syncControls();
    // `source`, the field being typed in, keeps its text as typed.
    void edit(const std::function<void(CollectionItemDraft&)>& change, QWidget* source = nullptr);
    void setContentWidth(int width);

    CollectionItemDraftBinding m_draft;
    CollectionItemFormContext m_context;
    bool m_compact;
    CollectionItemFormPresentation m_presentation;
    std::function<void()> m_onFoilTypeChanged;
    bool m_showMore = false;
    int m_contentWidth = 0;
    bool m_syncing = false;
    QWidget* m_typing = nullptr;

    QSpinBox* m_quantityStepper = nullptr;
    QLineEdit* m_quantityField = nullptr;
    QToolButton* m_quantityDecrement = nullptr;
    QToolButton* m_quantityIncrement = nullptr;
    QComboBox* m_condition = nullptr;
    QComboBox* m_foilType = nullptr;
    QComboBox* m_language = nullptr;
    QComboBox* m_storage = nullptr;
    QButtonGroup* m_graded = nullptr;
    QPushButton* m_raw = nullptr;
    QPushButton* m_isGraded = nullptr;
    QComboBox* m_gradingCompany = nullptr;
    QLineEdit* m_grade = nullptr;
    QLineEdit* m_certification = nullptr;
    QLineEdit* m_page = nullptr;
    QLineEdit* m_slot = nullptr;
    QDateEdit* m_purchaseDate = nullptr;
    QLabel* m_currency = nullptr;
    QLineEdit* m_purchasePrice = nullptr;
    QLabel* m_purchasePriceMessage = nullptr;
    QLineEdit* m_purchaseSource = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QCheckBox* m_favorite = nullptr;
    QCheckBox* m_forTrade = nullptr;
    QCheckBox* m_forSale = nullptr;
    QPlainTextEdit* m_tradeNotes = nullptr;
    QLineEdit* m_askingPrice = nullptr;
    QLabel* m_askingPriceMessage = nullptr;
    QPlainTextEdit* m_saleNotes = nullptr;
    QPushButton* m_moreDetails = nullptr;

    // Rows shown or hidden with the draft's flags, by presentation.
    std::vector<QWidget*> m_gradingDetails;
    std::vector<QWidget*> m_tradeDetails;
    std::vector<QWidget*> m_saleDetails;
    std::vector<QWidget*> m_extraSections;
    std::vector<CollectionItemFormTwoColumn*> m_twoColumns;
    QWidget* m_structured = nullptr;
};

} // namespace tessavane
