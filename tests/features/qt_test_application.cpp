#include "ui/concurrency/thread_pool_start.h"
#include "ui/concurrency/worker_pool.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Widgets and queued calls need one application object for the whole test process.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tessavane_ui_tests";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<QApplication>(argc, argv);
        tessavane::reserveWorkerPoolThreads();
    }
    void TearDown() override
    {
        // Jobs still running touch statics that are destroyed once the process ends.
        tessavane::waitForThreadPoolJobs();
        m_application.reset();
    }

private:
    std::unique_ptr<QApplication> m_application;
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
