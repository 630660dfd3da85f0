/*
 * Runs the CouchDB-protocol test server as a Node child process and steers it through lines of
 * text. The constructor finds Node, starts the script with a login and waits for the port it
 * prints. Each control method writes a command and returns only when the matching reply line is
 * read, so a request sent afterwards meets the new behaviour. A missing reply becomes an exception
 * that names the step.
 */
#include "support/couch_test_server.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tessavane::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto startTimeout = 30s;
constexpr auto commandTimeout = 20s;

std::filesystem::path serverFolder()
{
    return TESSAVANE_COUCH_SERVER_DIR;
}

std::optional<std::filesystem::path> nodeProgram()
{
    const char* path = std::getenv("PATH");
    // Without a PATH the two usual system folders are searched.
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // Folder order comes before name order: with PATH=/a:/b, a "nodejs" in /a is chosen over a
        // "node" in /b.
        for (const char* name : {"node", "nodejs"}) {
            const auto candidate = std::filesystem::path(folder) / name;
            std::error_code error;
            // The error_code form makes an unreadable folder count as not found instead of
            // throwing.
            if (std::filesystem::is_regular_file(candidate, error)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

// Makes 24 hexadecimal digits, 96 bits in all, which need no escaping in a URL or an argument.
std::string randomPassword()
{
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string password;
    for (int index = 0; index < 24; ++index) {
        password += "0123456789abcdef"[digit(device)];
    }
    return password;
}

} // namespace

bool CouchTestServer::isAvailable()
{
    std::error_code error;
    return nodeProgram().has_value() &&
           std::filesystem::is_directory(serverFolder() / "node_modules" / "express-pouchdb", error);
}

CouchTestServer::CouchTestServer()
    : m_password(randomPassword())
{
    const auto node = nodeProgram();
    if (!node) {
        throw std::runtime_error("node is not installed: run scripts/setup.sh");
    }
    // The empty map adds no variables, so Node inherits this process's environment unchanged.
    m_process = std::make_unique<ChildProcess>(
        node->string(),
        std::vector<std::string>{(serverFolder() / "couch_test_server.js").string(), m_username, m_password},
        std::map<std::string, std::string>{});
    const auto line = m_process->waitForLineStartingWith("port ", startTimeout);
    if (!line) {
        throw std::runtime_error("the CouchDB-protocol test server did not start");
    }
    // Skips the five characters of "port ", so "port 40123" gives 40123.
    m_port = std::stoi(line->substr(5));
}

// Dropping m_process kills the server if it is still running and collects its exit.
CouchTestServer::~CouchTestServer() = default;

std::string CouchTestServer::url() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::string CouchTestServer::freshDatabaseName()
{
    // Shared by every server object in the process and atomic, so names do not repeat:
    // tessavane_test_1, then tessavane_test_2.
    static std::atomic<int> next{0};
    return "tessavane_test_" + std::to_string(++next);
}

void CouchTestServer::holdNextBulkDocs()
{
    m_process->writeLine("hold");
    if (!m_process->waitForLineStartingWith("holding", commandTimeout)) {
        throw std::runtime_error("the test server did not take the hold");
    }
}

void CouchTestServer::waitUntilHeld()
{
    // Takes the "held" line, so one held request satisfies one call. The earlier "holding" reply
    // does not begin with "held" and cannot be mistaken for it.
    if (!m_process->waitForLineStartingWith("held", commandTimeout)) {
        throw std::runtime_error("no _bulk_docs request was held");
    }
}

void CouchTestServer::stopListening()
{
    m_process->writeLine("stop");
    if (!m_process->waitForLineStartingWith("stopped", commandTimeout)) {
        throw std::runtime_error("the test server did not stop listening");
    }
}

// The port is not read again, so url() keeps returning the address from the first start.
void CouchTestServer::listenAgain()
{
    m_process->writeLine("listen");
    if (!m_process->waitForLineStartingWith("listening", commandTimeout)) {
        throw std::runtime_error("the test server did not listen again");
    }
}

void CouchTestServer::refuseWrites()
{
    m_process->writeLine("refuse");
    if (!m_process->waitForLineStartingWith("refusing", commandTimeout)) {
        throw std::runtime_error("the test server did not start refusing writes");
    }
}

void CouchTestServer::acceptWrites()
{
    m_process->writeLine("accept");
    if (!m_process->waitForLineStartingWith("accepting", commandTimeout)) {
        throw std::runtime_error("the test server did not accept writes again");
    }
}

void CouchTestServer::delayAnswers(std::chrono::milliseconds delay, const std::string& path)
{
    // Sends "delay 250 /_session" for one path, or "delay 250" for all of them.
    m_process->writeLine("delay " + std::to_string(delay.count()) + (path.empty() ? "" : " " + path));
    if (!m_process->waitForLineStartingWith("delaying", commandTimeout)) {
        throw std::runtime_error("the test server did not take the answer delay");
    }
}

void CouchTestServer::waitForDelayedRequest(const std::string& method, const std::string& path)
{
    const auto line = "delayed " + method + " " + path;
    // Compares the whole line, since "delayed GET /db" is also the beginning of "delayed GET
    // /db/doc". A matching line printed before this call still counts if no one has taken it.
    if (!m_process->waitForLine([&](const std::string& read) { return read == line; }, commandTimeout)) {
        throw std::runtime_error("no " + method + " " + path + " request was held");
    }
}

} // namespace tessavane::testing
