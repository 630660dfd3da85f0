#pragma once

#include "foundation/logging/app_logger.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessavane::testing {

// Every log record written while it exists.
class CapturedLog {
public:
    CapturedLog()
        : records(m_state->records)
        , m_token(AppLogger::addObserver([state = m_state](const AppLogRecord& record) {
            // Workers log too, and a line written while this log goes away still lands in its storage.
            std::lock_guard lock(state->mutex);
            state->records.push_back(record);
        }))
    {
    }
    ~CapturedLog() { AppLogger::removeObserver(m_token); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // The messages written, in order; only those of `category` when one is given.
    std::vector<std::string> messages(std::optional<AppLogCategory> category = std::nullopt) const
    {
        std::lock_guard lock(m_state->mutex);
        std::vector<std::string> result;
        for (const auto& record : m_state->records) {
            if (!category || record.category == *category) {
                result.push_back(record.message);
            }
        }
        return result;
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<AppLogRecord> records;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();

public:
    std::vector<AppLogRecord>& records;

private:
    int m_token;
};

} // namespace tessavane::testing
