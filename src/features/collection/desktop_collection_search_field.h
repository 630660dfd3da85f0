#pragma once

#include "ui/components/explicit_search_draft.h"

#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;

namespace tessavane {

// The collection page's search box: the magnifier, the text input and, while the draft holds any text, the clear
// button. Typing edits a draft that is reported on each user edit; Return or the magnifier submits the trimmed
// draft, the clear button empties it and keeps keyboard focus in the input. The draft follows the applied search
// text while the user has not edited it away, and the box's own writes are never reported as typing. (The input
// has no autocorrection to switch off.)
class DesktopCollectionSearchField : public QWidget {
    Q_OBJECT

public:
    explicit DesktopCollectionSearchField(const QString& appliedQuery, QWidget* parent = nullptr);

    const QString& appliedQuery() const { return m_appliedQuery; }
    void setAppliedQuery(const QString& query);

    void setOnTextChange(std::function<void(const QString&)> action) { m_onTextChange = std::move(action); }
    void setOnSubmit(std::function<void(const QString&)> action) { m_onSubmit = std::move(action); }
    void setOnClear(std::function<void()> action) { m_onClear = std::move(action); }

    const QString& draft() const { return m_draft.draft(); }
    // Shows the trimmed draft and submits it, also when empty.
    void submit();
    // Empties the draft when it holds text, then reports the clear in every case.
    void clearDraft();

    bool isFieldFocused() const;
    void setFieldFocused(bool focused);

    QLineEdit* field() const { return m_field; }
    QAbstractButton* submitButton() const { return m_submit; }
    QAbstractButton* clearButton() const { return m_clear; }

signals:
    void focusChanged(bool focused);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDraft(const QString& draft);
    void restyle();

    QString m_appliedQuery;
    ExplicitSearchDraft m_draft;
    std::function<void(const QString&)> m_onTextChange;
    std::function<void(const QString&)> m_onSubmit;
    std::function<void()> m_onClear;
    QLineEdit* m_field = nullptr;
    QAbstractButton* m_submit = nullptr;
    QAbstractButton* m_clear = nullptr;
};

} // namespace tessavane
