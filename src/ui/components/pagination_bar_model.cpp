/*
 * Keeps a page window and the text of a page-number field in step. Navigation edits a copy of the
 * window and passes it to write(), which stores a change and announces the write. The owner's
 * changes enter through setWindow() without that announcement, so an owner may answer a write with
 * setWindow() and cause no loop. The navigation callback runs last, after the window is stored.
 */
#include "ui/components/pagination_bar_model.h"

#include "foundation/localization/l10n.h"

#include <algorithm>
#include <charconv>

namespace tessavane {

PaginationBarModel::PaginationBarModel(const PageWindow& window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
}

void PaginationBarModel::setWindow(const PageWindow& window)
{
    if (window == m_window) {
        return;
    }
    store(window);
}

void PaginationBarModel::setLoading(bool loading)
{
    if (loading == m_loading) {
        return;
    }
    m_loading = loading;
    emit loadingChanged(loading);
}

QString PaginationBarModel::summaryText() const
{
    return QString::fromStdString(L10n::Pagination::showingSummary(m_window));
}

QString PaginationBarModel::pageOfText() const
{
    return QString::fromStdString(
        L10n::resolved("pagination.page_of", "Page %lld of %lld", {currentPage(), pageCount()}));
}

QString PaginationBarModel::ofTotalText() const
{
    return QString::fromStdString(L10n::resolved("pagination.of_total", "of %lld", {pageCount()}));
}

QString PaginationBarModel::currentPageText() const
{
    return QString::number(currentPage());
}

void PaginationBarModel::editPageField(const QString& text)
{
    setPageField(text);
}

void PaginationBarModel::appear()
{
    setPageField(currentPageText());
}

void PaginationBarModel::goFirst()
{
    PageWindow window = m_window;
    // Navigation is reported even if the first page was already shown; only submitPageField()
    // holds back for an unchanged index.
    window.pageIndex = 0;
    write(window);
    navigated();
}

void PaginationBarModel::goPrevious()
{
    PageWindow window = m_window;
    window.goPrevious();
    write(window);
    navigated();
}

void PaginationBarModel::goNext()
{
    PageWindow window = m_window;
    window.goNext();
    write(window);
    navigated();
}

void PaginationBarModel::goLast()
{
    PageWindow window = m_window;
    window.pageIndex = window.lastPageIndex();
    write(window);
    navigated();
}

void PaginationBarModel::choosePageSize(std::int64_t size)
{
    PageWindow window = m_window;
    window.setPageSize(size);
    write(window);
    if (m_onPageSizeChange) {
        // Receives the size as asked for, after the window is stored and before navigation is
        // reported.
        m_onPageSizeChange(size);
    }
    navigated();
}

void PaginationBarModel::submitPageField()
{
    if (const auto number = pageNumber(m_pageField)) {
        // Kept aside because write() replaces the window that the comparison below reads.
        const auto previousIndex = m_window.pageIndex;
        PageWindow window = m_window;
        // Clamping first keeps the 1-based to 0-based step clear of overflow at the ends of the 64-bit range.
        window.goToPage(std::clamp(*number, std::int64_t{0}, pageCount()));
        write(window);
        if (m_window.pageIndex != previousIndex) {
            navigated();
        }
    }
    // Needed even when nothing was stored: "abc" gives no number, and " 03 " on page 3 moves
    // nowhere, yet both have to give way to the plain page number.
    setPageField(currentPageText());
}

// Takes an optional sign and ASCII digits: " +7 " gives 7, while "", "+" and "1.5" give nothing.
std::optional<std::int64_t> PaginationBarModel::pageNumber(const QString& text)
{
    const QByteArray trimmed = text.trimmed().toUtf8();
    std::string_view digits(trimmed.constData(), static_cast<std::size_t>(trimmed.size()));
    bool negative = false;
    // std::from_chars accepts no leading plus, so the sign is taken off here and only a minus is
    // put back.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Parsed with its sign, so the most negative 64-bit number is still in range.
    const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto* end = signedDigits.data() + signedDigits.size();
    const auto [stop, error] = std::from_chars(signedDigits.data(), end, value);
    // Digits beyond the 64-bit range, such as 9223372036854775808, end here as no number.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

void PaginationBarModel::write(const PageWindow& window)
{
    if (window != m_window) {
        store(window);
    }
    // Sent even when the window is unchanged, so each navigation yields a write.
    emit windowWritten(m_window);
}

void PaginationBarModel::store(const PageWindow& window)
{
    // Has to be read before the window is replaced, or the comparison below would find no change.
    const auto previousPage = currentPage();
    m_window = window;
    emit windowChanged(m_window);
    // A new window on the same page leaves a half-typed number in the field alone.
    if (currentPage() != previousPage) {
        setPageField(currentPageText());
    }
}

void PaginationBarModel::navigated()
{
    if (m_onNavigate) {
        m_onNavigate();
    }
}

void PaginationBarModel::setPageField(const QString& text)
{
    // Stops the echo when a listener passes the announced text back through editPageField().
    if (text == m_pageField) {
        return;
    }
    m_pageField = text;
    emit pageFieldChanged(text);
}

} // namespace tessavane
