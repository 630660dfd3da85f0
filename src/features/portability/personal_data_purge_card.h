#pragma once

#include "ui/theme/tessavane_surface.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace tessavane {

// The section container of the erase screen: an optional heading, then the content, 12 pt apart, inside 16 pt of
// padding on the surface fill with a 1 pt border, radius 12, as wide as offered.
class PersonalDataPurgeCard : public TessavaneSurface {
    Q_OBJECT

public:
    explicit PersonalDataPurgeCard(std::optional<std::string_view> titleKey = std::nullopt, QWidget* parent = nullptr);

    // Null without a title.
    QLabel* title() const { return m_title; }
    QVBoxLayout* content() const { return m_content; }
    void addRow(QWidget* row);

private:
    QLabel* m_title = nullptr;
    QVBoxLayout* m_content;
};

// The rows the erase screen's cards are made of.
namespace PersonalDataPurgeRows {

// A wrapping label in a brand colour.
QLabel* text(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent = nullptr);
// A heading of the given style, marked as one for accessibility.
QLabel* heading(const QString& text, const QFont& font, QWidget* parent = nullptr);
// A label and a whole number in the user's grouping, the number at least 48 pt wide and trailing; one accessibility
// element. The number label is named "value".
QWidget* countRow(std::string_view labelKey, std::int64_t count, QWidget* parent = nullptr);
// A label and "yes" or "no"; one accessibility element. The answer label is named "value".
QWidget* yesNoRow(std::string_view labelKey, bool value, QWidget* parent = nullptr);
// A symbol in the secondary colour, hidden from accessibility, and a wrapping title.
QWidget* symbolRow(std::string_view titleKey, std::string_view symbol, QColor (*symbolColor)(),
                   QWidget* parent = nullptr);
// A small spinner beside a wrapping secondary text.
QWidget* progressRow(std::string_view textKey, QWidget* parent = nullptr);
// The number as the screen shows counts.
QString countText(std::int64_t count);

} // namespace PersonalDataPurgeRows

// A checkbox whose title (and detail, when given) wraps beside it; clicking the text ticks the box. The title is the
// box's accessible name, the detail its description.
class PersonalDataPurgeCheckRow : public QWidget {
    Q_OBJECT

public:
    PersonalDataPurgeCheckRow(std::string_view titleKey, std::optional<std::string_view> detailKey,
                              QWidget* parent = nullptr);

    QCheckBox* checkBox() const { return m_box; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* m_box;
};

} // namespace tessavane
