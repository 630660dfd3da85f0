#pragma once

#include "features/storage/storage_services.h"
#include "foundation/ids/typed_id.h"

#include <QCoroTask>
#include <QObject>

#include <optional>
#include <string>

namespace tessavane {

// The export of a location's audit as comma-separated text: the report of the given session, or the checklist of the
// cards stored at the location when there is no session or its report cannot be read. Main thread only.
class AuditExportModel : public QObject {
    Q_OBJECT

public:
    AuditExportModel(std::optional<AuditSessionID> sessionID, std::optional<LocationID> locationID,
                     std::optional<StorageServices> services, QObject* parent = nullptr);

    const std::optional<AuditSessionID>& sessionID() const { return m_sessionID; }
    const std::optional<LocationID>& locationID() const { return m_locationID; }
    // "audit.export_report" when a session is given, else "audit.export_checklist", whatever was loaded.
    std::string titleKey() const;
    // Empty until loaded, and when nothing could be read.
    const std::string& csv() const { return m_csv; }

    QCoro::Task<void> load();

signals:
    void csvChanged();

private:
    std::optional<AuditSessionID> m_sessionID;
    std::optional<LocationID> m_locationID;
    std::optional<StorageServices> m_services;
    std::string m_csv;
};

} // namespace tessavane
