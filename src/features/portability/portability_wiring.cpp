/*
 * Takes ownership of the database handle and builds the three services on that one database, all
 * in the initializer list.
 */
#include "features/portability/portability_wiring.h"

namespace tessavane {

// Members initialize in the order the class declares them, so m_database and m_appVersion must
// stay declared above the services that read them here. The parameters are already moved from by
// then, so m_backup gets the member m_appVersion.
PortabilityWiring::PortabilityWiring(std::shared_ptr<SQLiteDatabase> database, std::filesystem::path storageRoot,
                                     std::string appVersion, NotificationCenter& notifications)
    : m_database(std::move(database))
    , m_notifications(notifications)
    , m_appVersion(std::move(appVersion))
    , m_export(*m_database)
    , m_import(*m_database, notifications)
    , m_backup(*m_database, std::move(storageRoot), m_appVersion)
{
}

} // namespace tessavane
