/*
 * Marks search widgets with a dynamic property and finds them again by it, so a page needs no
 * pointer to its field.
 */
#include "ui/components/page_search_field.h"

#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace tessavane {
namespace {

constexpr const char* pageSearchFieldProperty = "tessavane.pageSearchField";

} // namespace

void markPageSearchField(QWidget& field)
{
    field.setProperty(pageSearchFieldProperty, true);
}

bool focusPageSearchField(QWidget& page)
{
    for (QWidget* candidate : page.findChildren<QWidget*>()) {
        // Visibility is judged relative to the page, so a field in a hidden section is skipped
        // even though it is marked.
        if (!candidate->property(pageSearchFieldProperty).toBool() || !candidate->isVisibleTo(&page) ||
            !candidate->isEnabled()) {
            continue;
        }
        candidate->setFocus(Qt::ShortcutFocusReason);
        if (auto* line = qobject_cast<QLineEdit*>(candidate)) {
            line->selectAll();
        }
        return true;
    }
    return false;
}

} // namespace tessavane
