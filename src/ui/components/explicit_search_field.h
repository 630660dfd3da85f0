#pragma once

#include "ui/components/explicit_search_draft.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessavane {

class TzSearchField;

// A search box whose typing does not change the page's query: it edits a draft of its own and hands the query to
// its owner on submit (trimmed) or clear. It follows the owner's applied query without overwriting what the user is
// typing; a new synchronization id forces it back to the applied query.
class ExplicitSearchField : public QWidget {
    Q_OBJECT

public:
    ExplicitSearchField(const QString& appliedQuery, const std::string& promptKey, std::optional<QString> identifier,
                        bool showsClearButton, QWidget* parent = nullptr);

    const QString& appliedQuery() const { return m_appliedQuery; }
    void setAppliedQuery(const QString& query);
    void setSynchronizationID(std::int64_t id);

    void setOnTextChange(std::function<void(const QString&)> action);
    void setOnSubmit(std::function<void(const QString&)> action);
    void setOnClear(std::function<void()> action);

    TzSearchField& searchField() const { return *m_searchField; }
    const ExplicitSearchDraft& draft() const { return m_draft; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_appliedQuery;
    std::int64_t m_synchronizationID = 0;
    ExplicitSearchDraft m_draft;
    TzSearchField* m_searchField;
};

} // namespace tessavane
