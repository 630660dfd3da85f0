#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

namespace tessavane {

// The style's busy progress bar (a full bar with slanted stripes moving along it) at a small fraction of its cost: the
// bar is drawn once per size, colours and style, each of its stripe offsets is kept as a frame, and a frame is painted
// only when the offset moves. It animates only while shown, at the pace of the style's own busy bar, and reads to
// accessibility as a progress bar with no value.
class TzBusyIndicator : public QWidget {
    Q_OBJECT

public:
    // The stripes repeat every `stripePeriod` pixels and move one pixel per step, `stepsPerSecond` steps a second.
    static constexpr int stripePeriod = 22;
    static constexpr int stepsPerSecond = 60;

    explicit TzBusyIndicator(QWidget* parent = nullptr);

    // The stripes' offset, from 0 up to the period.
    int phase() const { return m_phase; }
    bool isAnimating() const { return m_timer.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // What the kept frames' key is made from besides the phase.
    struct LookInputs {
        int state = 0;
        int direction = 0;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        bool operator==(const LookInputs&) const = default;
    };

    QBasicTimer m_timer;
    QElapsedTimer m_clock;
    int m_phase = 0;
    LookInputs m_lookInputs;
    QString m_lookKey;
};

} // namespace tessavane
