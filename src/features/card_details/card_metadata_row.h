#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QLabel;

namespace tessavane {

// One label and value row: the title (a localization key) in a column `labelWidth` wide, the value verbatim and
// selectable beside it. With no value, or the empty text, the row shows nothing and takes no space. Identifier:
// "cardDetails.row." + the title key.
class CardMetadataRow : public QWidget {
    Q_OBJECT

public:
    CardMetadataRow(const std::string& titleKey, const std::optional<std::string>& value, double labelWidth,
                    QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    // Null when the row shows nothing.
    QLabel* valueLabel() const { return m_value; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_value = nullptr;
};

} // namespace tessavane
