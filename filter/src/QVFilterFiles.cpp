/*
 * File helpers built directly on POSIX calls: private temporary folders, exclusive creation,
 * copying, bounded reading, comparison and atomic replacement. Reads go through one opener that
 * accepts only regular files, and new files are created exclusively. A folder belongs to a
 * QVPrivateFolder, which deletes it when destroyed, until release() gives that duty away.
 * GetTempPresetPath hands its folder to a registry guarded by a mutex, and removePresetFolder or
 * the registry's destructor deletes it later.
 */
#include "QVFilterFiles.h"

#include "QVFilterLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace qvfilter {

namespace {

// A relative TMPDIR is ignored, since it would depend on the host's current directory.
std::string temporaryRoot()
{
    const char* dir = std::getenv("TMPDIR");
    if (dir && dir[0] == '/')
        return dir;
    return "/tmp";
}

// write may accept only part of the data, so the loop goes on from where it stopped. A result of
// zero counts as failure, which keeps the loop from running forever.
bool writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Refuses a symbolic link as the last path component and anything but a regular file. The check
// uses the open descriptor rather than the path, so it concerns the very file that will be read.
int openForReading(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after close, which could change errno; callers build their message from it.
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Call this before anything else can change errno.
std::string errnoText() { return std::strerror(errno); }

// Reads until the buffer is full or the file ends.
ssize_t readFull(int fd, uint8_t* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

struct PresetFolders {
    std::mutex mutex;
    std::set<std::string> folders;
    // Takes no lock, so no other thread may be using the registry by then.
    ~PresetFolders()
    {
        for (const std::string& folder : folders)
            removeFolder(folder);
    }
};

// Folders left when the host unloads the plug-in are removed with it.
PresetFolders& presetFolders()
{
    // Created on first use, which C++ makes safe between threads.
    static PresetFolders folders;
    return folders;
}

// "/tmp/x/y.qtp" gives "/tmp/x"; a path without a slash gives an empty string, which matches no
// registered folder.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::optional<QVPrivateFolder> QVPrivateFolder::create(const char* prefix)
{
    // mkdtemp replaces the six X characters in place, so it needs a writable, zero-terminated
    // buffer. The folder it makes is open to the current user only.
    std::string pattern = temporaryRoot() + "/" + prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        QVFLogError("Unable to make a private folder in %s: %s", temporaryRoot().c_str(), errnoText().c_str());
        return std::nullopt;
    }
    return QVPrivateFolder(std::string(buffer.data()));
}

QVPrivateFolder::QVPrivateFolder(QVPrivateFolder&& other) noexcept : m_path(std::move(other.m_path))
{
    // A moved-from string has no guaranteed content; clearing it ensures that only the new owner
    // removes the folder.
    other.m_path.clear();
}

QVPrivateFolder::~QVPrivateFolder()
{
    if (!m_path.empty())
        removeFolder(m_path);
}

// The destructor does nothing after this, so the caller becomes responsible for removing the
// folder.
std::string QVPrivateFolder::release()
{
    std::string path = std::move(m_path);
    m_path.clear();
    return path;
}

// True means that nothing exists at the path afterwards, also when nothing was there before.
bool removeFolder(const std::string& path)
{
    if (path.empty())
        return true;
    // The walk visits contents before their directory, because rmdir needs it empty, and does not
    // follow links: a link is removed, its target is not. Returning 0 after an error lets the walk
    // go on to the remaining entries.
    auto removeEntry = [](const char* entry, const struct stat*, int type, struct FTW*) -> int {
        const int rc = (type == FTW_DP) ? ::rmdir(entry) : ::unlink(entry);
        if (rc != 0)
            QVFLogError("Unable to remove %s: %s", entry, std::strerror(errno));
        return 0;
    };
    ::nftw(path.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS);
    struct stat info;
    return ::lstat(path.c_str(), &info) != 0;
}

// Fails when the path already exists instead of reusing that file; the new one is readable and
// writable by its owner only.
int createExclusive(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Readers see either the old file or the complete new one, because the bytes go to a neighbouring
// file that is then renamed over the path. A ".partial" file already present makes the call fail.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    const std::string partial = path + ".partial";
    const int fd = createExclusive(partial);
    if (fd < 0) {
        *error = "cannot create " + partial + ": " + errnoText();
        return false;
    }
    // The data is flushed before the rename, so that a crash cannot leave the new name on
    // incomplete contents.
    const bool written = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // Kept now because close and unlink may change errno.
    const std::string writeError = written ? std::string() : errnoText();
    ::close(fd);
    if (!written || ::rename(partial.c_str(), path.c_str()) != 0) {
        *error = "cannot write " + path + ": " + (written ? errnoText() : writeError);
        ::unlink(partial.c_str());
        return false;
    }
    return true;
}

// The destination must not exist yet, and is deleted again when the copy fails.
bool copyFile(const std::string& source, const std::string& destination, std::string* error)
{
    const int in = openForReading(source);
    if (in < 0) {
        *error = "cannot open " + source + ": " + errnoText();
        return false;
    }
    const int out = createExclusive(destination);
    if (out < 0) {
        *error = "cannot create " + destination + ": " + errnoText();
        ::close(in);
        return false;
    }
    uint8_t buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            break;
        // The sign is tested first, so a negative count never reaches the conversion to size_t.
        if (n < 0 || !writeAll(out, buffer, size_t(n))) {
            ok = false;
            break;
        }
    }
    if (!ok)
        *error = "cannot copy " + source + ": " + errnoText();
    ::close(in);
    // Some file systems report a failed write only on close. An earlier error keeps its message.
    if (::close(out) != 0 && ok) {
        *error = "cannot copy " + source + ": " + errnoText();
        ok = false;
    }
    if (!ok)
        ::unlink(destination.c_str());
    return ok;
}

// An empty file gives an empty vector, not nullopt.
std::optional<std::vector<uint8_t>> readFile(const std::string& path, uint64_t maxBytes, std::string* error)
{
    const int fd = openForReading(path);
    if (fd < 0) {
        *error = "cannot open " + path + ": " + errnoText();
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = "cannot read " + path + ": " + errnoText();
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        // Tested before appending, so the vector never exceeds the limit; a file of exactly
        // maxBytes passes. With a limit of 100000, a file of 100001 bytes typically fails at its
        // second chunk.
        if (bytes.size() + size_t(n) > maxBytes) {
            *error = path + " is too large";
            ::close(fd);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

// Missing stands for either file being unopenable or unreadable, not just absent.
QVFileComparison compareFiles(const std::string& a, const std::string& b)
{
    const int fa = openForReading(a);
    const int fb = fa < 0 ? -1 : openForReading(b);
    if (fa < 0 || fb < 0) {
        if (fa >= 0)
            ::close(fa);
        return QVFileComparison::Missing;
    }
    QVFileComparison answer = QVFileComparison::Same;
    uint8_t ba[1 << 15], bb[1 << 15];
    for (;;) {
        // Both blocks are filled as far as the files allow; plain reads could return different
        // amounts and make equal files look different.
        const ssize_t na = readFull(fa, ba, sizeof ba);
        const ssize_t nb = readFull(fb, bb, sizeof bb);
        if (na < 0 || nb < 0) {
            answer = QVFileComparison::Missing;
            break;
        }
        // Unequal counts mean unequal lengths, and testing them first keeps memcmp within the
        // bytes read from both.
        if (na != nb || std::memcmp(ba, bb, size_t(na)) != 0) {
            answer = QVFileComparison::Different;
            break;
        }
        if (na == 0)
            break;
    }
    ::close(fa);
    ::close(fb);
    return answer;
}

std::optional<std::string> newUUIDString()
{
    uint8_t bytes[16];
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // A short read counts as failure, so unset bytes never get into the result.
    const bool ok = ::read(fd, bytes, sizeof bytes) == ssize_t(sizeof bytes);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    // Overwrites the fixed bits and keeps the random rest: 0xAB becomes 0x4B here, and 0xFF in
    // byte 8 becomes 0xBF.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // Holds 32 hexadecimal digits, 4 hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                  bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return std::string(text);
}

// Returns a path in a new folder without creating the file. The UUID is made first, so its failure
// leaves no folder behind.
std::optional<std::string> GetTempPresetPath()
{
    const auto uuid = newUUIDString();
    if (!uuid)
        return std::nullopt;
    auto folder = QVPrivateFolder::create("QuorbelPreset-");
    if (!folder)
        return std::nullopt;
    // Must be built before release() below empties the folder's path.
    const std::string path = folder->path() + "/" + *uuid + ".qtp";
    PresetFolders& registry = presetFolders();
    std::lock_guard lock(registry.mutex);
    registry.folders.insert(folder->release());
    return path;
}

void removePresetFolder(const std::string& presetPath)
{
    const std::string folder = folderOf(presetPath);
    PresetFolders& registry = presetFolders();
    std::lock_guard lock(registry.mutex);
    // Only registered folders are deleted, so a preset path from elsewhere, or a second call, has
    // no effect.
    if (registry.folders.erase(folder))
        removeFolder(folder);
}

} // namespace qvfilter
