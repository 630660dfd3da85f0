#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QLabel;

namespace tessavane {

class TzProgressBar;
enum class CompletionMode;
struct SetCollectionCount;
struct SetCompletionSummary;

// How much of the set is owned in the chosen mode: "owned / total", the percentage with one fraction digit, the bar,
// and the physical copies and owned value when known. One accessibility element.
class SetCompletionPanel : public QWidget {
    Q_OBJECT

public:
    explicit SetCompletionPanel(QWidget* parent = nullptr);

    void setState(const SetCompletionSummary& summary, CompletionMode mode,
                  const std::optional<SetCollectionCount>& collection, const std::optional<std::string>& ownedValue);

    // None when the mode has no percentage.
    static std::optional<QString> percentText(const SetCompletionSummary& summary, CompletionMode mode);
    // "owned / total", the percentage and the physical copies, joined by ", ".
    static QString accessibilityValue(const SetCompletionSummary& summary, CompletionMode mode,
                                      const std::optional<SetCollectionCount>& collection);

    QLabel* countLabel() const { return m_count; }
    // The percentage shown: in the highlight colour once complete, else in the accent colour; null when the mode has
    // no percentage.
    QLabel* percentLabel() const;
    bool percentHighlighted() const;
    TzProgressBar* bar() const { return m_bar; }
    QWidget* secondaryMetrics() const { return m_metrics; }

private:
    QLabel* m_count = nullptr;
    QLabel* m_dot = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_percentComplete = nullptr;
    QLabel* m_percentCaption = nullptr;
    TzProgressBar* m_bar = nullptr;
    QWidget* m_metrics = nullptr;
    QWidget* m_physicalPair = nullptr;
    QLabel* m_physical = nullptr;
    QWidget* m_ownedValuePair = nullptr;
    QLabel* m_ownedValue = nullptr;
};

} // namespace tessavane
