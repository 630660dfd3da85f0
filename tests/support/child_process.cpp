/*
 * Starts a program with its standard input and output on pipes, and turns its output into lines
 * that callers can wait for. A reader thread splits the output and appends to the line list under
 * the mutex, then wakes waiters through the condition variable. Waiting callers mark the line they
 * take, so two waits do not return the same one. The exit status is collected once and kept, and
 * signalling and the destructor depend on it.
 */
#include "support/child_process.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tessavane::testing {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment)
{
    int input[2];
    int output[2];
    // Close-on-exec keeps the parent's pipe ends out of the program, which could otherwise hold
    // its own input open and never see it end. The dup2 copies made in the child do not carry the
    // flag, so standard input and output survive the exec.
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
        throw std::runtime_error("child process: pipes");
    }
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        const auto name = variable.substr(0, variable.find('='));
        // An inherited variable is left out when the caller sets the same name, so the program
        // sees one value for it.
        if (!environment.count(name)) {
            variables.push_back(variable);
        }
    }
    for (const auto& [name, value] : environment) {
        variables.push_back(name + "=" + value);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // The pointers refer into the strings of `variables`, so that list must be complete before
    // they are taken. All of this is built before the fork because a child forked from a threaded
    // process should not allocate memory before its exec.
    std::vector<char*> envp;
    for (auto& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    m_pid = ::fork();
    if (m_pid < 0) {
        throw std::runtime_error("child process: fork");
    }
    // execve returns only on failure. _exit then ends the child without running the parent's exit
    // handlers or flushing its copied buffers.
    if (m_pid == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    m_input = input[1];
    m_output = output[0];
    // Started last, because the thread reads m_output as soon as it runs.
    m_reader = std::thread([this] { readOutput(); });
}

ChildProcess::~ChildProcess()
{
    // A zero timeout polls once. A program still running is killed and then waited for, so it does
    // not stay a zombie.
    if (!wait(std::chrono::milliseconds(0))) {
        signal(SIGKILL);
        wait(std::chrono::seconds(10));
    }
    ::close(m_input);
    // The reader ends when the output pipe reports its end, and the descriptor it reads is closed
    // only after the join.
    if (m_reader.joinable()) {
        m_reader.join();
    }
    ::close(m_output);
}

void ChildProcess::readOutput()
{
    std::string pending;
    char buffer[4096];
    while (true) {
        const auto count = ::read(m_output, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        // A read may stop in the middle of a line: "ab\ncd" records "ab" and keeps "cd" for the
        // next read. Text after the last newline is not recorded when the output ends.
        pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos) {
            {
                std::lock_guard lock(m_mutex);
                // Both lists grow under one lock, so an index means the same line in each.
                m_lines.push_back(pending.substr(0, end));
                m_taken.push_back(false);
            }
            m_changed.notify_all();
            pending.erase(0, end + 1);
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

void ChildProcess::writeLine(const std::string& line)
{
    const auto text = line + "\n";
    [[maybe_unused]] const auto written = ::write(m_input, text.data(), text.size());
}

std::optional<std::string> ChildProcess::waitForLine(const std::function<bool(const std::string&)>& matches,
                                                     std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    // Lives across wake-ups, so a call tests each line once. A new call starts at zero again and
    // can find lines that earlier calls passed over.
    std::size_t checked = 0;
    while (true) {
        for (; checked < m_lines.size(); ++checked) {
            // `matches` runs with the mutex held, so it must not call lines() or another wait on
            // this object.
            if (!m_taken[checked] && matches(m_lines[checked])) {
                m_taken[checked] = true;
                return m_lines[checked];
            }
        }
        if (m_ended || m_changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            // Looks once more, because a line may have arrived just as the time ran out.
            for (; checked < m_lines.size(); ++checked) {
                if (!m_taken[checked] && matches(m_lines[checked])) {
                    m_taken[checked] = true;
                    return m_lines[checked];
                }
            }
            return std::nullopt;
        }
    }
}

std::optional<std::string> ChildProcess::waitForLineStartingWith(const std::string& prefix,
                                                                 std::chrono::milliseconds timeout)
{
    return waitForLine([&](const std::string& line) { return line.rfind(prefix, 0) == 0; }, timeout);
}

std::vector<std::string> ChildProcess::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void ChildProcess::signal(int number)
{
    // Once the status is collected the system may give the process number to another program, so
    // nothing is sent any more.
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, number);
    }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout)
{
    if (m_status) {
        return m_status;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        const auto result = ::waitpid(m_pid, &status, WNOHANG);
        if (result == m_pid) {
            // This is the raw word from waitpid, to be read with macros such as WEXITSTATUS: on
            // Linux an exit code of 3 is stored as 768.
            m_status = status;
            return m_status;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace tessavane::testing
