#pragma once

#include <QAbstractButton>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tessavane {

// A toggle of a filter bar: a title and an optional count in a rounded box, accent-filled when selected. It only
// reports clicks; its look changes when the owner passes a new `selected`. Accessibility reads a button, marked
// selected while it is.
class TzFilterChip : public QAbstractButton {
    Q_OBJECT

public:
    TzFilterChip(const QString& titleText, std::optional<std::int64_t> count, bool selected,
                 std::function<void()> action, std::optional<QString> accessibilityValueText = std::nullopt,
                 QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The given value text; else the "sets.card_count" text of the count; else empty.
    static QString accessibilityValue(std::optional<std::int64_t> count,
                                      const std::optional<QString>& accessibilityValueText);
    // The count as shown after the title.
    static QString countText(std::int64_t count);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;

    std::optional<std::int64_t> m_count;
    bool m_selected;
};

} // namespace tessavane
