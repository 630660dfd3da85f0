#include "services/scanning/scan_intake_store.h"
#include "support/test_environment.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tessavane {
namespace {

std::vector<UUID> listedJobs(const ScanIntakeStore& store)
{
    std::vector<UUID> listed;
    for (const auto& entry : store.entries()) {
        listed.push_back(entry.jobID);
    }
    return listed;
}

// Photos taken in one after another, often within one tick of the file system's clock on a loaded machine, come back
// in the order they were taken in, by file and by bytes alike, as a new store on the same folder lists them after a
// relaunch; one taken in after it is listed last.
TEST(ScanIntakeStoreTest, PhotosComeBackInTheOrderTheyWereTakenIn)
{
    testing::TemporaryDirectory root;
    testing::writeFile(root / "source.jpg", "jpeg");
    const std::vector<std::uint8_t> bytes{0xFF, 0xD8};
    std::vector<UUID> takenIn;
    {
        ScanIntakeStore store(root.path());
        for (int index = 0; index < 40; ++index) {
            takenIn.push_back(UUID::random());
            if (index % 2 == 0) {
                store.storeFile(takenIn.back(), root / "source.jpg");
            } else {
                store.storeBytes(takenIn.back(), "photo-" + std::to_string(index) + ".jpg", bytes);
            }
        }
    }
    ScanIntakeStore relaunched(root.path());
    EXPECT_EQ(listedJobs(relaunched), takenIn);

    takenIn.push_back(UUID::random());
    relaunched.storeFile(takenIn.back(), root / "source.jpg");
    EXPECT_EQ(listedJobs(relaunched), takenIn);
}

} // namespace
} // namespace tessavane
