#pragma once

#include "ui/concurrency/thread_pool_start.h"
#include "ui/concurrency/worker_pool.h"
#include "ui/theme/application_typeface.h"

#include <QApplication>

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tessavane::testing {

// Widgets and queued calls need one application object for the whole test process, named after its program.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    explicit QtApplicationEnvironment(std::string programName)
        : m_programName(std::move(programName))
    {
    }

    void SetUp() override
    {
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
        reserveWorkerPoolThreads();
        // As the application starts, so every machine draws what it draws.
        ApplicationTypeface::install(QApplication::font());
    }
    void TearDown() override
    {
        // Jobs still running touch statics that are destroyed once the process ends.
        waitForThreadPoolJobs();
        m_application.reset();
    }

private:
    std::string m_programName;
    // The application keeps both for its whole life.
    int m_argc = 1;
    char* m_argv[2] = {m_programName.data(), nullptr};
    std::unique_ptr<QApplication> m_application;
};

} // namespace tessavane::testing
