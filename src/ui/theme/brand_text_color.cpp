/*
 * Keeps widget colours in step with the theme. Each public function finds or creates the widget's
 * one follower, records a colour function or style sheet in it and applies it at once; the
 * follower applies everything again when the effective scheme changes. Functions are stored rather
 * than colours, so each run reads the current scheme's value.
 */
#include "ui/theme/brand_text_color.h"

#include "ui/theme/theme_controller.h"

#include <QWidget>

#include <utility>
#include <vector>

namespace tessavane {
namespace {

// The brand colours of one widget, owned by it; one per widget, so a second call changes a colour instead of adding
// a listener that would set the old one again.
class BrandColorFollower final : public QObject {
public:
    static BrandColorFollower& of(QWidget* widget)
    {
        // Looks at direct children only. The class has no Q_OBJECT macro, so dynamic_cast is used
        // to recognise it.
        for (QObject* child : widget->children()) {
            if (auto* found = dynamic_cast<BrandColorFollower*>(child)) {
                return *found;
            }
        }
        // Not a leak: the constructor makes the widget the parent, which deletes the follower with
        // it.
        return *new BrandColorFollower(widget);
    }

    void setColor(QPalette::ColorRole role, QColor (*color)())
    {
        // One entry per role: a label given textPrimary and then error for WindowText still holds
        // one entry, now error.
        for (auto& [held, heldColor] : m_colors) {
            if (held == role) {
                heldColor = color;
                return;
            }
        }
        m_colors.emplace_back(role, color);
    }

    // The function runs again until the widget is gone or the sheet is replaced, so whatever it
    // captures by reference must live that long.
    void setStyleSheet(std::function<QString()> sheet) { m_sheet = std::move(sheet); }

    void apply()
    {
        // A widget that follows just a style sheet never gets a palette of its own from here.
        if (!m_colors.empty()) {
            // Starts from the widget's present palette, so roles not followed keep their colours.
            QPalette palette = m_widget->palette();
            for (const auto& [role, color] : m_colors) {
                palette.setColor(role, color());
            }
            m_widget->setPalette(palette);
        }
        if (m_sheet) {
            m_widget->setStyleSheet(m_sheet());
        }
    }

private:
    explicit BrandColorFollower(QWidget* widget)
        : QObject(widget)
        , m_widget(widget)
    {
        setObjectName(QStringLiteral("tessavane.brandColors"));
        // The follower is the connection's context, so the connection ends when the widget deletes
        // it.
        QObject::connect(&ThemeController::instance(), &ThemeController::effectiveSchemeChanged, this,
                         [this] { apply(); });
    }

    QWidget* m_widget;
    std::vector<std::pair<QPalette::ColorRole, QColor (*)()>> m_colors;
    std::function<QString()> m_sheet;
};

} // namespace

void followBrandColor(QWidget* widget, QPalette::ColorRole role, QColor (*color)())
{
    auto& follower = BrandColorFollower::of(widget);
    follower.setColor(role, color);
    follower.apply();
}

void followBrandTextColor(QWidget* widget, QColor (*color)())
{
    auto& follower = BrandColorFollower::of(widget);
    // Both roles are recorded before the single apply, so the palette is set once.
    follower.setColor(QPalette::WindowText, color);
    follower.setColor(QPalette::Text, color);
    follower.apply();
}

void followBrandButtonTextColor(QWidget* widget, QColor (*color)())
{
    auto& follower = BrandColorFollower::of(widget);
    follower.setColor(QPalette::ButtonText, color);
    follower.apply();
}

void followBrandStyleSheet(QWidget* widget, std::function<QString()> sheet)
{
    auto& follower = BrandColorFollower::of(widget);
    follower.setStyleSheet(std::move(sheet));
    follower.apply();
}

} // namespace tessavane
