#pragma once

// Helpers for the tests that start the fake application.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantorel::test {

// One line of the fake's record: "begin"/"end", the parent pid, then arguments.
struct FakeRecordLine {
    std::string event;
    long parent = 0;
    std::vector<std::string> arguments;
};
std::vector<FakeRecordLine> readFakeRecord(const std::string& path);
// The argument lists of every start, in order.
std::vector<std::vector<std::string>> fakeLaunches(const std::string& recordPath);

// The read end of the fake's notify FIFO. The test keeps a writer open itself,
// so that polling never sees end-of-file between two fakes.
class FakeNotifier {
public:
    explicit FakeNotifier(const std::string& fifoPath);
    ~FakeNotifier();
    FakeNotifier(const FakeNotifier&) = delete;
    FakeNotifier& operator=(const FakeNotifier&) = delete;

    const std::string& path() const { return m_path; }
    // Waits until `count` more lines ("begin"/"end") have come, or the bound
    // passes; answers the lines that came.
    std::vector<std::string> await(int count, int timeoutMs = 20000);

private:
    std::string m_path;
    int m_read = -1;
    int m_write = -1;
    std::string m_pending;
};

// Sets (or with nullopt unsets) environment variables, restoring them at the end.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    void set(const std::string& name, const std::optional<std::string>& value);

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

void writeTextFile(const std::string& path, const std::string& text, unsigned mode = 0644);

} // namespace vantorel::test
