#include "LaunchTestSupport.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace vantorel::test {

std::vector<FakeRecordLine> readFakeRecord(const std::string& path)
{
    std::vector<FakeRecordLine> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        std::vector<std::string> fields;
        std::stringstream stream(line);
        std::string field;
        while (std::getline(stream, field, '\t'))
            fields.push_back(field);
        if (line.back() == '\t')
            fields.emplace_back();
        if (fields.size() < 2)
            continue;
        FakeRecordLine record{fields[0], std::atol(fields[1].c_str()), {fields.begin() + 2, fields.end()}};
        lines.push_back(std::move(record));
    }
    return lines;
}

std::vector<std::vector<std::string>> fakeLaunches(const std::string& recordPath)
{
    std::vector<std::vector<std::string>> launches;
    for (const FakeRecordLine& line : readFakeRecord(recordPath)) {
        if (line.event == "begin")
            launches.push_back(line.arguments);
    }
    return launches;
}

FakeNotifier::FakeNotifier(const std::string& fifoPath)
    : m_path(fifoPath)
{
    if (::mkfifo(fifoPath.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
    m_read = ::open(fifoPath.c_str(), O_RDONLY | O_NONBLOCK);
    m_write = ::open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK);
}

FakeNotifier::~FakeNotifier()
{
    if (m_write >= 0)
        ::close(m_write);
    if (m_read >= 0)
        ::close(m_read);
}

std::vector<std::string> FakeNotifier::await(int count, int timeoutMs)
{
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (static_cast<int>(lines.size()) < count) {
        const auto newline = m_pending.find('\n');
        if (newline != std::string::npos) {
            lines.push_back(m_pending.substr(0, newline));
            m_pending.erase(0, newline + 1);
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd fd{m_read, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = ::read(m_read, buffer, sizeof buffer);
        if (got > 0)
            m_pending.append(buffer, static_cast<std::size_t>(got));
    }
    return lines;
}

ScopedEnvironment::~ScopedEnvironment()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void ScopedEnvironment::set(const std::string& name, const std::optional<std::string>& value)
{
    if (!m_saved.count(name)) {
        const char* old = std::getenv(name.c_str());
        m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

void writeTextFile(const std::string& path, const std::string& text, unsigned mode)
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    ::chmod(path.c_str(), mode);
}

} // namespace vantorel::test
