#pragma once

#include "models/analytics/analytics_dashboard_controls.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAbstractButton;
class QMenu;

namespace tessavane {

class TzFilterChip;

// A value the owner keeps, read and written by a control; the control reads it afresh at every refresh.
template <typename Value> struct AnalyticsBinding {
    std::function<Value()> get;
    std::function<void(Value)> set;
};

// One choice of a selector: its stable identity and its display text.
struct AnalyticsOption {
    QString id;
    QString title;

    friend bool operator==(const AnalyticsOption&, const AnalyticsOption&) = default;
};

// A single choice out of a short list: every option side by side as segments when they fit the offered width at
// their natural widths, else a drop-down menu showing the current choice. A choice is reported only by writing the
// binding; the control carries the automation identifier in either form.
class AnalyticsOptionSelector : public QWidget {
    Q_OBJECT

public:
    static constexpr int segmentSpacing = 2;
    static constexpr int menuMinimumHeight = 44;

    // `selectionTitle` names the current selection for the menu's label, also when it is not among the options;
    // without one the label shows the option's title, or the selection's identity.
    AnalyticsOptionSelector(std::vector<AnalyticsOption> options, AnalyticsBinding<QString> selection,
                            const QString& accessibilityLabel,
                            const std::optional<std::string>& accessibilityIdentifier,
                            std::function<QString()> selectionTitle = {}, QWidget* parent = nullptr);

    // Reads the binding again and shows its value.
    void refresh();
    bool showsSegments() const;
    QAbstractButton* segment(std::size_t index) const;
    std::size_t segmentCount() const { return m_segments.size(); }
    QAbstractButton* menuButton() const;
    QMenu* menu() const { return m_menu; }
    // The segment, or the menu item, of the current selection; none when the selection is not among the options.
    std::optional<std::size_t> selectedIndex() const;
    // The menu's label text: the title of the current selection, even when it is not among the options.
    QString menuTitle() const;

    // The segments fit at their natural widths.
    bool segmentsFit(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose(std::size_t index);
    void syncForm();
    QWidget* m_segmentRow;
    QWidget* m_menuButton;

    std::vector<AnalyticsOption> m_options;
    AnalyticsBinding<QString> m_selection;
    std::function<QString()> m_selectionTitle;
    std::vector<QAbstractButton*> m_segments;
    QMenu* m_menu;
};

// The title of an option, given its value.
template <typename Option> using AnalyticsOptionTitle = std::function<QString(const Option&)>;

// A selector over enumeration cases, identified by their raw texts.
template <typename Option, typename Options>
AnalyticsOptionSelector*
makeAnalyticsOptionSelector(const Options& options, AnalyticsOptionTitle<Option> title,
                            AnalyticsBinding<Option> selection, const QString& accessibilityLabel,
                            const std::optional<std::string>& accessibilityIdentifier, QWidget* parent = nullptr)
{
    std::vector<AnalyticsOption> entries;
    std::vector<Option> values(std::begin(options), std::end(options));
    for (const Option& option : values) {
        entries.push_back(
            {QString::fromUtf8(toString(option).data(), static_cast<int>(toString(option).size())), title(option)});
    }
    AnalyticsBinding<QString> byID{
        [get = selection.get] {
            const auto raw = toString(get());
            return QString::fromUtf8(raw.data(), static_cast<int>(raw.size()));
        },
        [values, set = selection.set](const QString& id) {
            for (const Option& option : values) {
                if (QString::fromUtf8(toString(option).data(), static_cast<int>(toString(option).size())) == id) {
                    set(option);
                    return;
                }
            }
        }};
    return new AnalyticsOptionSelector(
        std::move(entries), std::move(byID), accessibilityLabel, accessibilityIdentifier,
        [get = selection.get, title] { return title(get()); }, parent);
}

// Selectors (or other controls) on one line, 6 points apart, centred vertically.
class AnalyticsOptionSelectorRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 6;

    // Takes the controls.
    explicit AnalyticsOptionSelectorRow(const std::vector<QWidget*>& controls, QWidget* parent = nullptr);
};

// Two chips that switch a panel between counting cards and summing their value.
class AnalyticsMetricModeSelector : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 4;

    explicit AnalyticsMetricModeSelector(AnalyticsBinding<AnalyticsMetricMode> mode, QWidget* parent = nullptr);

    // Reads the binding again.
    void refresh();
    TzFilterChip* chip(AnalyticsMetricMode mode) const;

private:
    AnalyticsBinding<AnalyticsMetricMode> m_mode;
    std::vector<TzFilterChip*> m_chips;
};

} // namespace tessavane
