#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QAbstractButton;
class QHBoxLayout;
class QLineEdit;

namespace tessavane {

// The brand search box: a magnifier button, the text field and, while there is text, a clear button, on the
// elevated surface. The text belongs to the caller (setText / textChanged); the box reports "search now" (Return or
// the magnifier) and "clear". Keyboard focus of the field is the focus flag: callers that own one follow
// focusChanged and set it with setFieldFocused.
class TzSearchField : public QWidget {
    Q_OBJECT

public:
    // The automation identifiers of the parts for a base identifier; none at all without one.
    struct Identifiers {
        std::optional<QString> field;
        std::optional<QString> submit;
        std::optional<QString> clear;
    };
    static Identifiers identifiers(const std::optional<QString>& identifier);

    // `promptKey` is looked up in the strings table: the placeholder and the field's accessibility label.
    TzSearchField(const std::string& promptKey, std::optional<QString> identifier, bool showsClearButton,
                  QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setOnSubmitSearch(std::function<void()> action) { m_onSubmitSearch = std::move(action); }
    // When absent, clearing empties the text.
    void setOnClear(std::function<void()> action) { m_onClear = std::move(action); }

    bool showsClearButton() const { return m_showsClearButton; }
    // The clear button shows: clear buttons are wanted and there is text.
    bool showsClearControl() const;

    bool isFieldFocused() const;
    void setFieldFocused(bool focused);

    // Runs the caller's search, then gives up keyboard focus.
    void submit();
    // Runs the caller's clear (or empties the text), then takes keyboard focus.
    void clear();

    QLineEdit* field() const { return m_field; }
    QAbstractButton* submitButton() const { return m_submit; }
    QAbstractButton* clearButton() const { return m_clear; }

signals:
    // Every change of the text, typed or set.
    void textChanged(const QString& text);
    // Changes the user typed.
    void textEdited(const QString& text);
    void focusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshClearControl();
    void restyle();

    bool m_showsClearButton;
    QHBoxLayout* m_layout = nullptr;
    QLineEdit* m_field = nullptr;
    QAbstractButton* m_submit = nullptr;
    QAbstractButton* m_clear = nullptr;
    std::function<void()> m_onSubmitSearch;
    std::function<void()> m_onClear;
};

} // namespace tessavane
