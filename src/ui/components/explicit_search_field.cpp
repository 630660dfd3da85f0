/*
 * Joins a search field to a draft object and carries the owner's applied query into the draft.
 * Typed text goes from the field to edit(), and each draft change comes back through setText().
 * Submit and clear also pass through the draft, which then calls the owner.
 */
#include "ui/components/explicit_search_field.h"

#include "ui/components/tz_search_field.h"

#include <QBoxLayout>

namespace tessavane {

ExplicitSearchField::ExplicitSearchField(const QString& appliedQuery, const std::string& promptKey,
                                         std::optional<QString> identifier, bool showsClearButton, QWidget* parent)
    : QWidget(parent)
    , m_appliedQuery(appliedQuery)
    , m_searchField(new TzSearchField(promptKey, std::move(identifier), showsClearButton, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_searchField);

    connect(m_searchField, &TzSearchField::textEdited, &m_draft, &ExplicitSearchDraft::edit);
    connect(&m_draft, &ExplicitSearchDraft::draftChanged, m_searchField, &TzSearchField::setText);
    m_searchField->setOnSubmitSearch([this] { m_draft.submit(); });
    m_searchField->setOnClear([this] { m_draft.clear(); });
}

void ExplicitSearchField::setAppliedQuery(const QString& query)
{
    if (query == m_appliedQuery) {
        return;
    }
    const QString previous = m_appliedQuery;
    // Stored even before the first show, when the draft ignores the change; showEvent() hands over
    // this value later.
    m_appliedQuery = query;
    m_draft.appliedQueryChanged(previous, query);
}

void ExplicitSearchField::setSynchronizationID(std::int64_t id)
{
    // The id starts at 0, so passing 0 first synchronizes nothing.
    if (id == m_synchronizationID) {
        return;
    }
    m_synchronizationID = id;
    m_draft.synchronize(m_appliedQuery);
}

void ExplicitSearchField::setOnTextChange(std::function<void(const QString&)> action)
{
    m_draft.setOnTextChange(std::move(action));
}

void ExplicitSearchField::setOnSubmit(std::function<void(const QString&)> action)
{
    m_draft.setOnSubmit(std::move(action));
}

void ExplicitSearchField::setOnClear(std::function<void()> action)
{
    m_draft.setOnClear(std::move(action));
}

void ExplicitSearchField::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show fills the draft; adopting again on later shows would overwrite
    // unfinished typing.
    if (!m_draft.hasAppeared()) {
        m_draft.appear(m_appliedQuery);
    }
}

} // namespace tessavane
