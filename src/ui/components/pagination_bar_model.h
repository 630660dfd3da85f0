#pragma once

#include "foundation/paging/page_window.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tessavane {

// The state and rules of the pagination bar: it edits the caller's page window and then calls the caller's
// actions, which fetch the page. The caller keeps its own window in step through `windowWritten`, which fires
// before either action runs, and hands its own changes back through setWindow.
class PaginationBarModel : public QObject {
    Q_OBJECT

public:
    using NavigateAction = std::function<void()>;
    using PageSizeChangeAction = std::function<void(std::int64_t)>;

    explicit PaginationBarModel(const PageWindow& window = {}, QObject* parent = nullptr);

    const PageWindow& window() const { return m_window; }
    // A change made by the caller; the page field follows a new page number.
    void setWindow(const PageWindow& window);
    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);
    void setOnNavigate(NavigateAction action) { m_onNavigate = std::move(action); }
    void setOnPageSizeChange(PageSizeChangeAction action) { m_onPageSizeChange = std::move(action); }

    std::int64_t currentPage() const { return m_window.pageIndex + 1; }
    std::int64_t pageCount() const { return m_window.pageCount(); }
    bool canGoBack() const { return m_window.pageIndex >= 1; }
    bool canGoForward() const { return m_window.pageIndex + 1 < pageCount(); }

    QString summaryText() const;
    // "Page 2 of 33": the value of the page entry and of the whole bar.
    QString pageOfText() const;
    // "of 33", beside the wide page field.
    QString ofTotalText() const;
    QString currentPageText() const;

    // The page-number field's text: empty until the bar appears, then the current page unless the user typed.
    const QString& pageField() const { return m_pageField; }
    void editPageField(const QString& text);
    // The bar was shown: the field takes the current page number.
    void appear();

    // Each button calls onNavigate, whether the index changed or not.
    void goFirst();
    void goPrevious();
    void goNext();
    void goLast();
    // Keeps the first row shown on screen; calls onPageSizeChange and then onNavigate.
    void choosePageSize(std::int64_t size);
    // Return or focus leaving the field: a whole number goes to that page (clamped), calling onNavigate only when
    // the page changed; anything else changes nothing. The field then shows the current page.
    void submitPageField();

    // An optional sign and decimal digits only, within 64 bits, after trimming white space at both ends.
    static std::optional<std::int64_t> pageNumber(const QString& text);

signals:
    // The window as the bar wrote it or as the caller set it.
    void windowChanged(const tessavane::PageWindow& window);
    // The bar's own writes only.
    void windowWritten(const tessavane::PageWindow& window);
    void pageFieldChanged(const QString& text);
    void loadingChanged(bool loading);

private:
    void write(const PageWindow& window);
    void store(const PageWindow& window);
    void navigated();
    void setPageField(const QString& text);

    PageWindow m_window;
    bool m_loading = false;
    QString m_pageField;
    NavigateAction m_onNavigate;
    PageSizeChangeAction m_onPageSizeChange;
};

} // namespace tessavane
