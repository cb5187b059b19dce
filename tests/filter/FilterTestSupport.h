#pragma once

// Helpers shared by the filter tests: the fake application's settings and
// records, captured standard error, colour profiles.

#include <map>
#include <string>
#include <vector>

namespace filtertest {

// Points the filter at the fake application and sets its mode for one test;
// everything is put back when the object goes. Records land in a fresh folder.
class FakeApplication {
public:
    explicit FakeApplication(const std::string& mode = "keep");
    ~FakeApplication();
    FakeApplication(const FakeApplication&) = delete;
    FakeApplication& operator=(const FakeApplication&) = delete;

    void set(const std::string& name, const std::string& value);  // any FAKE_APP_… or other variable
    void setApplicationPath(const std::string& path);
    // Drops the override: the application is found through a desktop entry
    // carrying its bundle identifier in $XDG_DATA_HOME/applications.
    void installDesktopEntry();

    bool ran() const;                      // the application was started
    std::vector<std::string> arguments() const;
    std::vector<std::string> tiffInfo() const;  // w, h, bits, spp, xres, icc size
    std::vector<uint8_t> receivedPixels() const;
    std::vector<std::string> folders() const;  // "<mode> <path>" of the exchange and preset folders
    bool presetExisted() const;
    std::string presetSeen() const;
    std::string folder() const { return m_folder; }

private:
    std::string m_folder;
    std::map<std::string, std::string> m_saved;
    void remember(const std::string& name);
};

std::vector<uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Entries of the temporary folder the filter uses ($TMPDIR), for leak checks.
std::vector<std::string> temporaryEntries();

// ICC profiles made with lcms2.
std::vector<uint8_t> sRGBProfile();
std::vector<uint8_t> linearSRGBProfile();

} // namespace filtertest
