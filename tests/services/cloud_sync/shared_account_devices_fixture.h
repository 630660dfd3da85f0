#pragma once

#include "services/cloud_sync/cloud_sync_device.h"

#include <memory>
#include <string>
#include <vector>

namespace tessavane::testing {

// One server for the suite, a fresh database and fresh devices of one account for every test.
template <typename Base = ::testing::Test> class SharedAccountDevicesFixture : public SharedCouchServerTest<Base> {
protected:
    // The devices of one account, each having made its first pass with the copies of the first.
    std::vector<SyncDevice*> devicesSharing(std::size_t count, int copies)
    {
        std::vector<SyncDevice*> made;
        for (std::size_t index = 0; index < count; ++index) {
            devices.push_back(std::make_unique<SyncDevice>(*this->server, database));
            made.push_back(devices.back().get());
            if (index == 0) {
                made[0]->startWithCopies(copies);
            }
            EXPECT_EQ(made.back()->coordinator().syncNow(),
                      CollectionCloudSyncStatus::of(CollectionCloudSyncStatus::Kind::idle));
        }
        return made;
    }

    std::string database = CouchTestServer::freshDatabaseName();
    std::vector<std::unique_ptr<SyncDevice>> devices;
};

} // namespace tessavane::testing
