/*
 * Lays out ready-made controls for the item form: under a caption, in pairs, or under a section
 * heading. The controls passed in become children of the new widget through its layout. Only the
 * pair changes after construction: setSideBySide() stores the new state and arrange() applies it.
 */
#include "features/collection_item/collection_item_form_primitives.h"

#include "ui/accessibility/accessible_role.h"
#include "ui/components/desktop_brand_label.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_typography.h"

#include <QBoxLayout>
#include <QLabel>

namespace tessavane {

// The accessible name goes on the field as a whole, so the caption text is announced once.
CollectionItemStackedField::CollectionItemStackedField(const QString& title, int spacing, QWidget* content,
                                                       QWidget* parent)
    : QWidget(parent)
    , m_caption(desktopBrandLabel(title, TessavaneTypography::caption(), &TessavaneColor::textSecondary, this))
    , m_content(content)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(title);
    // The field is named by its caption; the caption itself is not read out again.
    m_caption->setAccessibleName(QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_caption);
    layout->addWidget(content);
}

// Both widgets must be in the layout before arrange() runs, because stretch and alignment are set
// by looking a widget up there and have no effect on one that is missing.
CollectionItemFormTwoColumn::CollectionItemFormTwoColumn(bool enabled, int spacing, QWidget* left, QWidget* right,
                                                         QWidget* parent)
    : QWidget(parent)
    , m_enabled(enabled)
    , m_spacing(spacing)
    , m_left(left)
    , m_right(right)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(left);
    m_layout->addWidget(right);
    arrange();
}

void CollectionItemFormTwoColumn::setSideBySide(bool enabled)
{
    // Repeated calls with the same state, as during a resize, cause no new layout pass.
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    arrange();
}

// Each branch sets direction, spacing, stretch and alignment, since the layout keeps whatever the
// other branch left behind.
void CollectionItemFormTwoColumn::arrange()
{
    if (m_enabled) {
        m_layout->setDirection(QBoxLayout::LeftToRight);
        m_layout->setSpacing(m_spacing);
        for (auto* column : {m_left, m_right}) {
            // Equal factors split the width evenly: a row 560 wide with spacing 20 gives each
            // column 270, unless one needs more.
            m_layout->setStretchFactor(column, 1);
            // With no horizontal flag the column still fills its width; the top flag keeps a short
            // field up when its neighbour is taller.
            m_layout->setAlignment(column, Qt::AlignTop);
        }
        return;
    }
    m_layout->setDirection(QBoxLayout::TopToBottom);
    m_layout->setSpacing(stackedSpacing);
    for (auto* column : {m_left, m_right}) {
        m_layout->setStretchFactor(column, 0);
        // The left flag holds each field to its natural width.
        m_layout->setAlignment(column, Qt::AlignLeft | Qt::AlignTop);
    }
}

CollectionItemFormSection::CollectionItemFormSection(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_title(desktopBrandLabel(title, TessavaneTypography::headline(), &TessavaneColor::textPrimary, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The heading role lets screen reader users move from section to section.
    setAccessibleRole(*m_title, QAccessible::Heading);
    m_title->setAccessibleName(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(titleSpacing);
    layout->addWidget(m_title);
    layout->addWidget(content);
}

} // namespace tessavane
