#include "features/cloud_sync/cloud_sync_account_model.h"

#include <QCoroTask>

#include <future>
#include <gtest/gtest.h>
#include <mutex>

namespace tessavane {
namespace {

// An account kept in memory whose details save waits until the test lets it go, as a slow disk would; a read
// answers what is stored when it runs.
class HeldSaveAccountStore final : public CloudSyncAccountStore {
public:
    CloudSyncAccountDetails details() override
    {
        std::lock_guard lock(m_mutex);
        return m_stored;
    }
    void saveDetails(const CloudSyncAccountDetails& details) override
    {
        saving.set_value();
        release.get_future().wait();
        std::lock_guard lock(m_mutex);
        m_stored = details;
    }
    void savePassword(const std::string&) override {}

    std::promise<void> saving;
    std::promise<void> release;

private:
    std::mutex m_mutex;
    CloudSyncAccountDetails m_stored;
};

TEST(CloudSyncAccountModelTest, AReadThatRunsWhileASaveIsUnderWayLeavesTheSavedFields)
{
    const auto store = std::make_shared<HeldSaveAccountStore>();
    auto saving = store->saving.get_future();
    CloudSyncAccountModel model(store);
    model.setServerURL("https://couch.example");
    model.setUsername("ash");
    model.setDatabase("cards");
    auto save = model.save();
    saving.wait();

    // The read begins after the save did and ends before its write: it holds the account as it was.
    QCoro::waitFor(model.load());
    store->release.set_value();
    EXPECT_TRUE(QCoro::waitFor(std::move(save)));

    EXPECT_EQ(model.draft().serverURL, "https://couch.example");
    EXPECT_EQ(model.draft().username, "ash");
    EXPECT_EQ(model.draft().database, "cards");
    EXPECT_EQ(model.messageKey(), std::optional<std::string>("cloud.account_saved"));
}

} // namespace
} // namespace tessavane
