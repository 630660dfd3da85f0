#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace tessavane {

// A label at the left and a value at the right edge of one line of a panel's statistics; a value that wraps stays
// right-aligned, its first line level with the label.
class AnalyticsStatRow : public QWidget {
    Q_OBJECT

public:
    // Both are shown as given.
    AnalyticsStatRow(const QString& label, const QString& value, QWidget* parent = nullptr);

    QLabel* labelText() const { return m_label; }
    QLabel* valueText() const { return m_value; }

private:
    QLabel* m_label;
    QLabel* m_value;
};

} // namespace tessavane
