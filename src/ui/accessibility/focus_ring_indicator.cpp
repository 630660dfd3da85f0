/*
 * Shows a ring on the control that got the focus from the keyboard, by watching the events of the
 * whole application. Focus events lead to mark or unmark, which create and delete an overlay child
 * of the control, and resize events keep that overlay fitted. The indicator and its target and
 * ring are held by QPointer, so each reference turns null when its object is destroyed.
 */
#include "ui/accessibility/focus_ring_indicator.h"

#include "ui/theme/tessavane_color.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace tessavane {
namespace {

constexpr int focusRingWidth = 2;

// The ring: a child of the focused control laid over it, so it moves, clips and hides with the control.
class FocusRingOverlay final : public QWidget {
public:
    explicit FocusRingOverlay(QWidget* target)
        : QWidget(target)
    {
        setObjectName(QStringLiteral("focusRing"));
        // Clicks must reach the control underneath, and the overlay must not take the focus it
        // displays.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        follow();
    }

    void follow()
    {
        // Child coordinates start at the control's own corner, so its rect is the geometry to
        // cover; raising keeps the ring above sibling children.
        setGeometry(parentWidget()->rect());
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(TessavaneColor::accent(), focusRingWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so half its width is moved inside. At width 2 the inset is
        // 1, and a 100 by 40 control gets a 98 by 38 path.
        const double inset = focusRingWidth / 2.0;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4, 4);
    }
};

QPointer<FocusRingIndicator>& focusRingIndicatorInstance()
{
    static QPointer<FocusRingIndicator> instance;
    return instance;
}

bool focusRingFromKeyboard(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

} // namespace

FocusRingIndicator::FocusRingIndicator(QObject* parent)
    : QObject(parent)
{
}

void FocusRingIndicator::install()
{
    auto& instance = focusRingIndicatorInstance();
    if (instance || !qApp) {
        return;
    }
    // Owned by the application object and destroyed with it.
    instance = new FocusRingIndicator(qApp);
    qApp->installEventFilter(instance);
}

QWidget* FocusRingIndicator::markedWidget()
{
    const auto& instance = focusRingIndicatorInstance();
    return instance && instance->m_ring ? instance->m_target.data() : nullptr;
}

bool FocusRingIndicator::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (widget && widget->focusPolicy() != Qt::NoFocus && focusRingFromKeyboard(reason)) {
            mark(widget);
        } else if (widget && widget != m_target && reason != Qt::ActiveWindowFocusReason &&
                   reason != Qt::PopupFocusReason) {
            unmark();
        }
        break;
    }
    case QEvent::FocusOut:
        if (watched == m_target) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A window losing activation or a popup keeps the ring for when the focus returns.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                unmark();
            }
        }
        break;
    case QEvent::Resize:
        if (watched == m_target && m_ring) {
            // The cast holds because mark is the only place that stores a ring, and it stores a
            // FocusRingOverlay.
            static_cast<FocusRingOverlay*>(m_ring.data())->follow();
        }
        break;
    default:
        break;
    }
    // Events are only observed; the base filter lets them continue to their receiver.
    return QObject::eventFilter(watched, event);
}

void FocusRingIndicator::mark(QWidget* widget)
{
    if (widget == m_target && m_ring) {
        return;
    }
    unmark();
    m_target = widget;
    auto* ring = new FocusRingOverlay(widget);
    m_ring = ring;
    // A child added to a parent that is already visible stays hidden until shown.
    ring->show();
}

void FocusRingIndicator::unmark()
{
    // The ring goes with its control when the control goes first.
    delete m_ring.data();
    m_ring = nullptr;
    m_target = nullptr;
}

} // namespace tessavane
