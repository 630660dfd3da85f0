/*
 * Gives sheets, forms and text fields their brand look. Sheets and forms hand the background role
 * to SchemeBackground, and sheets then run the installer held in one shared slot. A text field
 * gets a child object that restyles it on each scheme change and, in dark, paints a box beneath it
 * through an event filter.
 */
#include "ui/theme/tessavane_chrome.h"

#include "ui/theme/scheme_background.h"
#include "ui/theme/tessavane_color.h"
#include "ui/theme/tessavane_surface.h"
#include "ui/theme/theme_controller.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace tessavane {
namespace {

// Empty until set, which applyTessavaneSheetChrome tests before calling it. Being a local static,
// it is built on first use.
SheetFeedbackOverlayInstaller& overlayInstaller()
{
    static SheetFeedbackOverlayInstaller installer;
    return installer;
}

constexpr int fieldHorizontalPadding = 8;
constexpr int fieldVerticalPadding = 5;
constexpr qreal fieldRadius = 6;

// Switches a line edit between the platform frame and the brand box, and paints the box.
class TextFieldChrome : public QObject {
public:
    // Owned by the field, so the filter and the theme connection end with it. The signal reports
    // only changes, hence the direct restyle at the end.
    explicit TextFieldChrome(QLineEdit* field)
        : QObject(field)
        , m_field(field)
    {
        setObjectName(QStringLiteral("tessavane.textFieldChrome"));
        field->installEventFilter(this);
        connect(&ThemeController::instance(), &ThemeController::effectiveSchemeChanged, this,
                [this](ColorScheme scheme) { restyle(scheme); });
        restyle(ThemeController::instance().effectiveScheme());
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_dark) {
            // The box goes under the field's own (frameless) painting.
            QPainter painter(m_field);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF box(m_field->rect());
            QPainterPath path;
            path.addRoundedRect(box, fieldRadius, fieldRadius);
            painter.fillPath(path, TessavaneColor::surfaceElevated());
            QPen pen(TessavaneColor::border(), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.setPen(pen);
            QPainterPath border;
            // A 1 wide pen straddles its path: at 0.5 from the edge it covers 0 to 1, wholly
            // inside the field. The radius shrinks by the same half, to 5.5, so the stroke's outer
            // curve keeps radius 6.
            border.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), fieldRadius - 0.5, fieldRadius - 0.5);
            painter.drawPath(border);
        }
        // Lets the event go on to the field, which then draws its text and cursor over the box.
        return false;
    }

private:
    void restyle(ColorScheme scheme)
    {
        m_dark = scheme == ColorScheme::dark;
        m_field->setFrame(!m_dark);
        m_field->setAutoFillBackground(false);
        if (m_dark) {
            QPalette palette = m_field->palette();
            // An opaque base would cover the box painted before it.
            palette.setColor(QPalette::Base, Qt::transparent);
            m_field->setPalette(palette);
            m_field->setTextMargins(fieldHorizontalPadding, fieldVerticalPadding, fieldHorizontalPadding,
                                    fieldVerticalPadding);
        } else {
            // An empty palette drops the transparent base, so the field inherits the application's
            // colours again.
            m_field->setPalette(QPalette());
            m_field->setTextMargins(0, 0, 0, 0);
        }
        m_field->updateGeometry();
        m_field->update();
    }

    QLineEdit* m_field;
    bool m_dark = false;
};

} // namespace

// Reaches only sheets given their chrome afterwards; earlier ones are not revisited.
void setSheetFeedbackOverlayInstaller(SheetFeedbackOverlayInstaller installer)
{
    overlayInstaller() = std::move(installer);
}

void applyTessavaneSheetChrome(QWidget* sheet)
{
    SchemeBackground::install(sheet, &TessavaneColor::background, true);
    if (const auto& install = overlayInstaller()) {
        install(sheet);
    }
}

void applyTessavaneFormChrome(QAbstractScrollArea* form)
{
    form->setFrameShape(QFrame::NoFrame);
    // The viewport covers the area the content scrolls in, so the background goes there and not on
    // the form itself.
    SchemeBackground::install(form->viewport(), &TessavaneColor::background, true);
}

void applyTessavaneTextFieldChrome(QLineEdit* field)
{
    // A repeated call replaces the earlier chrome; two filters would paint the translucent border
    // twice. The old one need not undo its styling, since the new one sets frame, palette and
    // margins for either scheme.
    for (auto* existing :
         field->findChildren<QObject*>(QStringLiteral("tessavane.textFieldChrome"), Qt::FindDirectChildrenOnly)) {
        delete existing;
    }
    new TextFieldChrome(field);
}

} // namespace tessavane
