/*
 * Separates typed changes of a search draft from the box's own. Own values pass through adopt(),
 * which notes the value before setDraft() stores and announces it; typed text goes straight to
 * setDraft(), finds no matching note and reaches the text callback.
 */
#include "ui/components/explicit_search_draft.h"

#include "ui/components/explicit_search_draft_sync.h"

namespace tessavane {

ExplicitSearchDraft::ExplicitSearchDraft(QObject* parent)
    : QObject(parent)
{
}

void ExplicitSearchDraft::appear(const QString& appliedQuery)
{
    adopt(appliedQuery);
    m_notifyTextChanges = true;
}

void ExplicitSearchDraft::appliedQueryChanged(const QString& previousApplied, const QString& applied)
{
    if (!m_notifyTextChanges) {
        return;
    }
    if (ExplicitSearchDraftSync::shouldAdopt(applied, previousApplied, m_draft)) {
        adopt(applied);
    }
}

void ExplicitSearchDraft::synchronize(const QString& appliedQuery)
{
    adopt(appliedQuery);
}

void ExplicitSearchDraft::edit(const QString& text)
{
    setDraft(text);
}

void ExplicitSearchDraft::submit()
{
    const QString trimmed = m_draft.trimmed();
    adopt(trimmed);
    if (m_onSubmit) {
        m_onSubmit(trimmed);
    }
}

void ExplicitSearchDraft::clear()
{
    adopt(QString());
    if (m_onClear) {
        m_onClear();
    } else if (m_onSubmit) {
        m_onSubmit(QString());
    }
}

void ExplicitSearchDraft::adopt(const QString& value)
{
    // Has to return before the note is made: setDraft() ignores an equal value, so the note would
    // stay behind and could silence a later typed change.
    if (m_draft == value) {
        return;
    }
    m_programmaticDraft = value;
    setDraft(value);
}

void ExplicitSearchDraft::setDraft(const QString& value)
{
    // Also ends the echo when a listener of draftChanged feeds the same text back through edit().
    if (m_draft == value) {
        return;
    }
    m_draft = value;
    emit draftChanged(m_draft);
    if (m_programmaticDraft && *m_programmaticDraft == value) {
        m_programmaticDraft.reset();
        return;
    }
    m_programmaticDraft.reset();
    if (m_notifyTextChanges && m_onTextChange) {
        m_onTextChange(value);
    }
}

} // namespace tessavane
