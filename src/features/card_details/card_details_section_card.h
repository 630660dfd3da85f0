#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <string>

class QLabel;
class QVBoxLayout;

namespace tessavane {

// A section card of the card page: a section header, then the blocks 6 apart, padded by 8 on the brand surface
// with radius 18, filling what it is offered with its content at the top.
class CardDetailsSectionCard : public QWidget {
    Q_OBJECT

public:
    CardDetailsSectionCard(const std::string& titleKey, QWidget* parent = nullptr);

    // Add the blocks under the header here.
    QVBoxLayout* blocks() const { return m_blocks; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_blocks;
};

// A plain text label of the card page that wraps and is never read as a key.
QLabel* cardDetailsText(const QString& text, const QFont& font, QColor (*color)(), QWidget* parent = nullptr);

} // namespace tessavane
