#pragma once

#include "features/analytics/analytics_pressable_widget.h"

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QLabel;
class QMenu;

namespace tessavane {

// A plain text button of an analytics panel: the localized key in semibold caption type and the accent colour.
class AnalyticsActionLink : public QPushButton {
    Q_OBJECT

public:
    AnalyticsActionLink(std::string_view titleKey, std::function<void()> action,
                        const std::optional<std::string>& identifier = std::nullopt, QWidget* parent = nullptr);
};

// The "ellipsis.circle" menu of an analytics row, spoken as "more actions"; each entry is a localized key with its
// action and an optional automation identifier.
class AnalyticsActionMenu : public QToolButton {
    Q_OBJECT

public:
    explicit AnalyticsActionMenu(const std::optional<std::string>& identifier = std::nullopt,
                                 QWidget* parent = nullptr);

    QAction* addEntry(std::string_view titleKey, std::function<void()> action,
                      const std::optional<std::string>& identifier = std::nullopt);
    // In menu order.
    std::vector<QAction*> entries() const;

private:
    void restyle();

    QMenu* m_menu;
};

// A row of an analytics panel that is one button as a whole: the content it is given, from edge to edge.
class AnalyticsPressableRow : public AnalyticsPressableWidget {
    Q_OBJECT

public:
    AnalyticsPressableRow(QWidget* content, std::function<void()> action,
                          const std::optional<std::string>& identifier = std::nullopt, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

private:
    QWidget* m_content;
};

// A label of an analytics panel showing its text verbatim (never as markup) in the font and brand colour given,
// following appearance switches; a wrapping one takes as many lines as it needs.
QLabel* analyticsPlainLabel(const QString& text, const QFont& font, QColor (*colour)(), bool wraps = false,
                            QWidget* parent = nullptr);

// A name at the leading side and a figure at the trailing side of one line.
QWidget* analyticsNameAndFigure(const QString& name, const QFont& nameFont, QColor (*nameColour)(),
                                const QString& figure, const QFont& figureFont, QColor (*figureColour)(),
                                QWidget* parent = nullptr);

} // namespace tessavane
