/*
 * Produces the audit export text by trying the session's report first and the location's checklist
 * second. load() reads the rows and formats them through storageCall(), then stores the text and
 * emits csvChanged() if it differs.
 */
#include "features/storage/audit_export_model.h"

#include "data/repositories/collection_audit_repository.h"
#include "models/audit/audit_export_text.h"

#include <QPointer>

#include <utility>

namespace tessavane {

AuditExportModel::AuditExportModel(std::optional<AuditSessionID> sessionID, std::optional<LocationID> locationID,
                                   std::optional<StorageServices> services, QObject* parent)
    : QObject(parent)
    , m_sessionID(std::move(sessionID))
    , m_locationID(std::move(locationID))
    , m_services(std::move(services))
{
}

std::string AuditExportModel::titleKey() const
{
    return m_sessionID ? "audit.export_report" : "audit.export_checklist";
}

QCoro::Task<void> AuditExportModel::load()
{
    if (!m_services) {
        co_return;
    }
    const QPointer<AuditExportModel> self(this);
    std::optional<std::string> text;
    if (m_sessionID) {
        try {
            auto reading = storageCall(*m_services, [session = *m_sessionID](const StorageServices& s) {
                return AuditExportText::report(s.audits->exportRows(session));
            });
            // A report that was read but is empty still counts as text, so the checklist is not
            // tried.
            text = co_await reading;
        } catch (...) {
        }
    }
    // The model may be deleted during the wait, so members are reached through the guarded pointer
    // from here on.
    if (!self) {
        co_return;
    }
    if (!text && self->m_locationID) {
        try {
            auto reading = storageCall(*self->m_services, [location = *self->m_locationID](const StorageServices& s) {
                return AuditExportText::checklist(s.audits->checklistRows(location));
            });
            text = co_await reading;
        } catch (...) {
        }
    }
    // When both readings fail, the old text stays and no signal is sent. The same holds for an
    // empty result on a fresh model, whose text is already empty.
    if (self && text && self->m_csv != *text) {
        self->m_csv = std::move(*text);
        emit self->csvChanged();
    }
}

} // namespace tessavane
