#pragma once

#include "foundation/logging/app_logger.h"

#include <mutex>
#include <string>
#include <vector>

namespace tessavane::testing {

// Every log record written while it exists.
class CapturedLog {
public:
    CapturedLog()
        : m_token(AppLogger::addObserver([this](const AppLogRecord& record) {
            // Workers log too.
            std::lock_guard lock(m_mutex);
            records.push_back(record);
        }))
    {
    }
    ~CapturedLog() { AppLogger::removeObserver(m_token); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<std::string> messages() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> result;
        for (const auto& record : records) {
            result.push_back(record.message);
        }
        return result;
    }

    std::vector<AppLogRecord> records;

private:
    mutable std::mutex m_mutex;
    int m_token;
};

} // namespace tessavane::testing
