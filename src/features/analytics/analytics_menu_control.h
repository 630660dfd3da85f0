#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string_view>

class QLabel;
class QMenu;

namespace tessavane {

// A borderless menu of the analytics filter bar: its title in semibold caption type and the current choice (the
// "intelligence.filter_all" text when none) in the secondary colour, on the elevated surface. A click opens the
// menu of its entries.
class AnalyticsMenuControl : public QWidget {
    Q_OBJECT

public:
    // `titleKey` is a localization key; `selectionTitle` names the current choice.
    AnalyticsMenuControl(std::string_view titleKey, const std::optional<QString>& selectionTitle,
                         QWidget* parent = nullptr);

    // Appends an entry that runs `action` when chosen.
    void addEntry(const QString& title, std::function<void()> action);

    QMenu* menu() const { return m_menu; }
    QString title() const;
    QString selectionText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_selection;
    QMenu* m_menu;
};

} // namespace tessavane
