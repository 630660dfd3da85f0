#pragma once

#include <QString>
#include <QWidget>

class QBoxLayout;
class QLabel;

namespace tessavane {

// The item form's two presentations: plain sections inside the add sheet's grouped form, or titled sections with
// two-column rows in the edit sheet.
enum class CollectionItemFormPresentation {
    form,
    structured,
};

// A caption above one control: the caption in the caption style and secondary colour, `spacing` below it, and the
// control, leading-aligned over the whole width offered. One accessibility element named by the caption.
class CollectionItemStackedField : public QWidget {
    Q_OBJECT

public:
    CollectionItemStackedField(const QString& title, int spacing, QWidget* content, QWidget* parent = nullptr);

    QLabel* caption() const { return m_caption; }
    QWidget* content() const { return m_content; }

private:
    QLabel* m_caption;
    QWidget* m_content;
};

// Two fields side by side, sharing the row's width with `spacing` between them, or, when not enabled, one above the
// other 16 apart at their natural widths (the spacing is then unused). The caller decides which.
class CollectionItemFormTwoColumn : public QWidget {
    Q_OBJECT

public:
    static constexpr int stackedSpacing = 16;

    CollectionItemFormTwoColumn(bool enabled, int spacing, QWidget* left, QWidget* right, QWidget* parent = nullptr);

    bool isSideBySide() const { return m_enabled; }
    void setSideBySide(bool enabled);
    int columnSpacing() const { return m_spacing; }

private:
    void arrange();

    bool m_enabled;
    int m_spacing;
    QWidget* m_left;
    QWidget* m_right;
    QBoxLayout* m_layout;
};

// A titled section: the title in the headline style and primary colour, exactly as localized and marked as a
// heading, then 11 below it the content, over the whole width offered.
class CollectionItemFormSection : public QWidget {
    Q_OBJECT

public:
    static constexpr int titleSpacing = 11;

    CollectionItemFormSection(const QString& title, QWidget* content, QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }

private:
    QLabel* m_title;
};

} // namespace tessavane
