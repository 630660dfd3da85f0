#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tessavane {

// The draft of a search box that hands its query to the owner only on submit or clear. The draft follows the
// owner's applied query while the user has not edited it away, and changes the box makes itself (adopting a query,
// trimming, clearing) are never reported as typing.
class ExplicitSearchDraft : public QObject {
    Q_OBJECT

public:
    explicit ExplicitSearchDraft(QObject* parent = nullptr);

    // Each typed change of the draft, once the box has appeared.
    void setOnTextChange(std::function<void(const QString&)> action) { m_onTextChange = std::move(action); }
    void setOnSubmit(std::function<void(const QString&)> action) { m_onSubmit = std::move(action); }
    // When absent, clearing submits the empty text.
    void setOnClear(std::function<void()> action) { m_onClear = std::move(action); }

    const QString& draft() const { return m_draft; }
    bool hasAppeared() const { return m_notifyTextChanges; }

    // The box is shown: the draft takes the applied query silently, and typing is reported from now on.
    void appear(const QString& appliedQuery);
    // The owner applied another query; ignored until the box has appeared.
    void appliedQueryChanged(const QString& previousApplied, const QString& applied);
    // The owner forces the draft back to its applied query, whatever the draft holds.
    void synchronize(const QString& appliedQuery);
    // The user changed the text.
    void edit(const QString& text);
    // Trims the draft, shows the trimmed text and submits it.
    void submit();
    // Empties the draft, then calls onClear, or submits the empty text without one.
    void clear();

signals:
    void draftChanged(const QString& draft);

private:
    void adopt(const QString& value);
    void setDraft(const QString& value);

    QString m_draft;
    bool m_notifyTextChanges = false;
    // What the box itself last put into the draft, so that change is not taken for typing.
    std::optional<QString> m_programmaticDraft;
    std::function<void(const QString&)> m_onTextChange;
    std::function<void(const QString&)> m_onSubmit;
    std::function<void()> m_onClear;
};

} // namespace tessavane
