#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace tessavane {

// Content padded on every edge, as wide as offered, on the brand surface with radius 18.
class CardChrome : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of the content.
    CardChrome(QWidget* content, double padding, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
};

// A titled group of metadata rows on the brand surface: the title as a section header, then the rows 4 apart.
class CardDetailMetadataGroup : public QWidget {
    Q_OBJECT

public:
    explicit CardDetailMetadataGroup(std::optional<QString> title, QWidget* parent = nullptr);

    // Add the group's rows here.
    QVBoxLayout* contentLayout() const { return m_contentLayout; }
    // Null without a title.
    QLabel* titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QVBoxLayout* m_contentLayout;
};

// A column of limited width with its content centred horizontally, 10 apart.
class CardDetailImageColumn : public QWidget {
    Q_OBJECT

public:
    // `alignment` places the content inside the column when the column is wider than the content.
    CardDetailImageColumn(double maxWidth, Qt::Alignment alignment, QWidget* parent = nullptr);

    // Centred horizontally under the content before it.
    void addContent(QWidget* widget);
    QVBoxLayout* contentLayout() const { return m_contentLayout; }

private:
    QVBoxLayout* m_contentLayout;
};

} // namespace tessavane
