#pragma once

#include "ui/components/pagination_bar_model.h"

#include <QWidget>

#include <memory>

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QAbstractButton;

namespace tessavane {

// The strip under a paged list: what is shown, the page size, and First / Previous / page field / Next / Last.
// It shows its wide row when the offered width holds it unsqueezed and its compact stack (icon buttons, the summary
// over the page-size menu when even that row does not fit) below that width. Everything it does goes through the
// model; while the model is loading the bar is disabled and drawn at 0.72 opacity.
class TzPaginationBar : public QWidget {
    Q_OBJECT

public:
    enum class Button { first, previous, next, last };

    explicit TzPaginationBar(PaginationBarModel& model, QWidget* parent = nullptr);
    ~TzPaginationBar() override;

    PaginationBarModel& model() const { return m_model; }
    bool isCompact() const { return m_isCompact; }
    // The summary and the page-size menu are stacked; only in the compact arrangement.
    bool isSummaryStacked() const { return m_summaryStacked; }
    // The narrowest bar that shows the wide row.
    int wideWidth() const;

    // The controls of the arrangement shown.
    QAbstractButton* button(Button which) const;
    QLineEdit* pageField() const;
    QComboBox* pageSizeMenu() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Controls;

    QWidget* buildWide();
    QWidget* buildCompact();
    void ensureCompact();
    int compactMinimumWidth() const;
    QWidget* buildNavigation(Controls& controls, bool compact);
    QWidget* buildPageSizeRow(Controls& controls, bool showsCaption);
    void arrange(int width);
    void arrangeCompactSummary(bool stacked);
    void refresh();
    void refreshControls(Controls& controls);
    void refreshPageField(const QString& text);

    PaginationBarModel& m_model;
    std::unique_ptr<Controls> m_wideControls;
    std::unique_ptr<Controls> m_compactControls;
    QWidget* m_wide = nullptr;
    QWidget* m_compact = nullptr;
    QBoxLayout* m_compactSummary = nullptr;
    bool m_isCompact = false;
    bool m_summaryStacked = false;
};

} // namespace tessavane
