#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QPainter;
class QRectF;

namespace tessavane {

// A fraction as a filled track, with the highlight fill once the measured thing is complete. Accessibility reads
// one element: its label with the percentage as its value.
class TzProgressBar : public QWidget {
    Q_OBJECT

public:
    // `accessibilityLabelKey` defaults to "collection.completion".
    TzProgressBar(double progress, bool complete, double barHeight,
                  std::optional<std::string> accessibilityLabelKey = std::nullopt, QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    bool isComplete() const { return m_complete; }
    void setComplete(bool complete);

    // The share of the track filled: 0 below 0, 1 from 1 up; 0 for a value that is not a number.
    static double clampedFraction(double progress);
    // The unclamped progress in whole percent, halves away from zero ("13%", "-20%", "130%"); empty when it has no
    // percentage (not finite or beyond 64 bits).
    static QString percentText(double progress);

    // The track and its fill in `track`, for rows that draw the bar themselves.
    static void paintTrack(QPainter& painter, const QRectF& track, double progress, bool complete);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress;
    bool m_complete;
    double m_barHeight;
};

} // namespace tessavane
