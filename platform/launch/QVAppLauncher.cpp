#include "launch/QVAppLauncher.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qvlaunch {

namespace {

namespace fs = std::filesystem;

std::string envValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::vector<std::string> splitPathList(const std::string& list)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= list.size()) {
        const auto end = list.find(':', start);
        const std::string part = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Relative components would resolve against whatever folder we were started in.
        if (!part.empty() && part.front() == '/')
            parts.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

bool isExecutableFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Undoes the escapes every string value of a desktop entry may carry.
std::string unescapeValue(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (std::string::size_type i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += value[i]; break;
        }
    }
    return out;
}

std::string resolveProgram(const std::string& program)
{
    if (program.empty())
        return {};
    if (program.find('/') != std::string::npos)
        return program.front() == '/' && isExecutableFile(program) ? program : std::string();
    std::string path = envValue("PATH");
    if (path.empty())
        path = "/usr/local/bin:/usr/bin:/bin";
    for (const std::string& dir : splitPathList(path)) {
        const std::string candidate = dir + "/" + program;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return {};
}

struct DesktopEntryKeys {
    std::string type, exec, identifier;
    bool hidden = false;
    bool hasGroup = false;
};

std::optional<DesktopEntryKeys> readDesktopEntryKeys(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    DesktopEntryKeys keys;
    bool inMainGroup = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = trim(line);
        if (text.empty() || text.front() == '#')
            continue;
        if (text.front() == '[') {
            inMainGroup = text == "[Desktop Entry]";
            keys.hasGroup = keys.hasGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const auto equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = trim(text.substr(0, equals));
        const std::string value = trim(text.substr(equals + 1));
        if (key == "Type")
            keys.type = value;
        else if (key == "Exec")
            keys.exec = value;
        else if (key == "X-Vantorel-BundleIdentifier")
            keys.identifier = unescapeValue(value);
        else if (key == "Hidden")
            keys.hidden = value == "true";
    }
    if (!keys.hasGroup)
        return std::nullopt;
    return keys;
}

// Desktop entries of one applications folder, keyed by desktop-file ID
// (the path below the folder with "/" turned into "-"), in a stable order.
std::vector<std::pair<std::string, std::string>> desktopEntriesIn(const std::string& applicationsDir)
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::error_code ec;
    if (!fs::is_directory(applicationsDir, ec))
        return entries;
    fs::recursive_directory_iterator it(applicationsDir, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.extension() != ".desktop")
            continue;
        std::string id = path.lexically_relative(applicationsDir).generic_string();
        std::replace(id.begin(), id.end(), '/', '-');
        entries.emplace_back(std::move(id), path.string());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<std::string> applicationFolders()
{
    std::vector<std::string> folders;
    std::string dataHome = envValue("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') {
        const std::string home = envValue("HOME");
        dataHome = home.empty() ? std::string() : home + "/.local/share";
    }
    if (!dataHome.empty())
        folders.push_back(dataHome + "/applications");
    std::string dataDirs = envValue("XDG_DATA_DIRS");
    if (dataDirs.empty())
        dataDirs = "/usr/local/share/:/usr/share/";
    for (const std::string& dir : splitPathList(dataDirs))
        folders.push_back(dir + "/applications");
    return folders;
}

} // namespace

bool identifiersEqual(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string execProgram(const std::string& execValue)
{
    const std::string value = unescapeValue(execValue);
    std::string word;
    bool quoted = false;
    std::string::size_type i = value.find_first_not_of(' ');
    for (; i != std::string::npos && i < value.size(); ++i) {
        const char c = value[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < value.size() && std::string("\"`$\\").find(value[i + 1]) != std::string::npos) {
                word += value[++i];
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ' ' || c == '\t') {
            break;
        } else {
            word += c;
        }
    }
    // An unterminated quote makes the whole value invalid.
    return quoted ? std::string() : word;
}

std::optional<ApplicationBundle> readApplicationBundle(const std::string& desktopEntryPath)
{
    const auto keys = readDesktopEntryKeys(desktopEntryPath);
    if (!keys || keys->hidden || keys->type != "Application")
        return std::nullopt;
    std::string executable = resolveProgram(execProgram(keys->exec));
    if (executable.empty())
        return std::nullopt;
    return ApplicationBundle{keys->identifier, std::move(executable), desktopEntryPath};
}

std::optional<ApplicationBundle> locateApplicationBundle(const std::string& bundleIdentifier)
{
    const std::string override = envValue("VANTOREL_APP_PATH");
    if (!override.empty()) {
        if (override.front() != '/' || !isExecutableFile(override))
            return std::nullopt;
        return ApplicationBundle{bundleIdentifier, override, {}};
    }
    std::set<std::string> seenIds;
    for (const std::string& folder : applicationFolders()) {
        for (const auto& [id, path] : desktopEntriesIn(folder)) {
            // The first folder holding an ID owns it, even when its entry is hidden or broken.
            if (!seenIds.insert(id).second)
                continue;
            const auto keys = readDesktopEntryKeys(path);
            if (!keys || !identifiersEqual(keys->identifier, bundleIdentifier))
                continue;
            if (auto bundle = readApplicationBundle(path))
                return bundle;
        }
    }
    return std::nullopt;
}

std::optional<std::string> locateApplication(const std::string& bundleIdentifier)
{
    if (auto bundle = locateApplicationBundle(bundleIdentifier))
        return bundle->executable;
    return std::nullopt;
}

SpawnResult spawnProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The host may ignore SIGPIPE or block signals; the application should start clean.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, empty;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    sigemptyset(&empty);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &empty);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    SpawnResult result;
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        result.error = error;
        return result;
    }
    result.pid = pid;
    return result;
}

namespace {

int decodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

int waitForProcess(pid_t pid)
{
    if (pid <= 0)
        return -1;
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    return done == pid ? decodeStatus(status) : -1;
}

bool processHasEnded(pid_t pid, int* status)
{
    int raw = 0;
    pid_t done;
    do {
        done = pid > 0 ? ::waitpid(pid, &raw, WNOHANG) : -1;
    } while (done < 0 && errno == EINTR);
    if (done == 0)
        return false;
    if (status)
        *status = done == pid ? decodeStatus(raw) : -1;
    return true;
}

} // namespace qvlaunch
