#pragma once

// Files the filter shares with the application. They live in private folders
// (mode 0700, made with mkdtemp) below $TMPDIR or /tmp, never under a
// guessable name in the shared folder; files are created exclusively and no
// symbolic link is followed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvfilter {

// A private folder, removed with everything in it when the object goes.
class QVPrivateFolder {
public:
    // Nothing when the folder cannot be made.
    static std::optional<QVPrivateFolder> create(const char* prefix);

    QVPrivateFolder(QVPrivateFolder&& other) noexcept;
    QVPrivateFolder& operator=(QVPrivateFolder&&) = delete;
    QVPrivateFolder(const QVPrivateFolder&) = delete;
    ~QVPrivateFolder();

    const std::string& path() const { return m_path; }
    // Keeps the folder on disk after this object ends.
    std::string release();

private:
    explicit QVPrivateFolder(std::string path) : m_path(std::move(path)) {}
    std::string m_path;
};

// Removes a folder and what it holds, following no link. False when something stays.
bool removeFolder(const std::string& path);

// Opens a new file for writing (O_EXCL, no link followed, mode 0600); -1 and errno on failure.
int createExclusive(const std::string& path);

// Writes bytes to path through a new temporary file in the same folder that is
// renamed into place. False with a message on failure.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// Copies a file into a new file at destination (created exclusively).
bool copyFile(const std::string& source, const std::string& destination, std::string* error);

// Reads a regular file of at most maxBytes without following a link.
std::optional<std::vector<uint8_t>> readFile(const std::string& path, uint64_t maxBytes, std::string* error);

enum class QVFileComparison { Same, Different, Missing };
// Compares the contents of two files; Missing when either cannot be read.
QVFileComparison compareFiles(const std::string& a, const std::string& b);

// A new random UUID in its upper-case string form, or nothing.
std::optional<std::string> newUUIDString();

// The preset path of one run: "<UUID>.qtp" in a new private folder. The folder
// is remembered so that removePresetFolder() can take it away again; nothing
// when no UUID or folder can be made.
std::optional<std::string> GetTempPresetPath();

// Removes the private folder of a preset path made by GetTempPresetPath() in
// this process. Any other path is left alone, so that a path read back from
// host memory can never make the filter delete something else. Folders still
// held when the host unloads the plug-in go with it.
void removePresetFolder(const std::string& presetPath);

} // namespace qvfilter
