#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace tessavane::testing {

// A program started by a test with pipes to its standard input and output; its output is read line by line on a
// thread of its own. Killed when dropped if still running.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void writeLine(const std::string& line);
    // The first line not yet taken that satisfies `matches`, waiting up to `timeout`; lines before it stay.
    std::optional<std::string> waitForLine(const std::function<bool(const std::string&)>& matches,
                                           std::chrono::milliseconds timeout);
    // The first line starting with `prefix`.
    std::optional<std::string> waitForLineStartingWith(const std::string& prefix, std::chrono::milliseconds timeout);
    std::vector<std::string> lines() const;

    void signal(int number);
    // Waits for the program to end; its exit status, or none after the timeout.
    std::optional<int> wait(std::chrono::milliseconds timeout);

private:
    void readOutput();

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    std::vector<bool> m_taken;
    bool m_ended = false;
    std::optional<int> m_status;
};

} // namespace tessavane::testing
