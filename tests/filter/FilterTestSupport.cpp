/*
 * Lets a test run the filter against a fake application and then ask what that program saw. The
 * constructor makes a fresh folder and sets environment variables that name the program, its mode
 * and its record files; the query methods read those files, so they tell something only after a
 * run. Variables changed through the object keep their earlier value in a map that the destructor
 * writes back. The free functions handle whole files, list leftovers in the temporary folder and
 * build ICC profiles in memory.
 */
#include "FilterTestSupport.h"

#include "TestSupport.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <lcms2.h>
#include <sstream>
#include <sys/stat.h>

namespace filtertest {

namespace {

// The filter's alerts wait for a click; tests that want its windows start a
// private X server of their own, the others must never reach the user's.
[[maybe_unused]] const bool s_noDisplay = [] {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return true;
}();

std::vector<std::string> lines(const std::string& path)
{
    // A missing file gives an empty list, so a program that never started looks like one that
    // logged nothing; ran() tells them apart.
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::vector<uint8_t> saveProfile(cmsHPROFILE profile)
{
    // Asked without a buffer, lcms2 reports the size; the second call fills a vector of that size.
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    // The profile is consumed here, so callers must not use the handle again.
    cmsCloseProfile(profile);
    return bytes;
}

} // namespace

FakeApplication::FakeApplication(const std::string& mode)
    : m_folder(vantorel::test::makeTempDir("fakeapp").toStdString())
{
    setApplicationPath(VANTOREL_FAKE_APPLICATION);
    set("FAKE_APP_MODE", mode);
    set("FAKE_APP_LOG", m_folder + "/log.txt");
    set("FAKE_APP_DUMP", m_folder + "/pixels.raw");
    set("FAKE_APP_PRESET_OUT", m_folder + "/preset-seen");
}

FakeApplication::~FakeApplication()
{
    // The marker keeps "was not set" apart from "was set but empty": the first is unset again, the
    // second becomes an empty string.
    for (const auto& [name, value] : m_saved) {
        if (value == "\x01unset")
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}

void FakeApplication::remember(const std::string& name)
{
    // The first value wins. When a test replaces the path the constructor has already set, the map
    // must still hold the value from before the object, not the constructor's.
    if (m_saved.count(name))
        return;
    const char* old = std::getenv(name.c_str());
    m_saved[name] = old ? old : "\x01unset";
}

void FakeApplication::set(const std::string& name, const std::string& value)
{
    remember(name);
    setenv(name.c_str(), value.c_str(), 1);
}

void FakeApplication::setApplicationPath(const std::string& path) { set("VANTOREL_APP_PATH", path); }

void FakeApplication::installDesktopEntry()
{
    // Already saved by the constructor, so this changes nothing there; it keeps the rule that a
    // variable is remembered before it is touched.
    remember("VANTOREL_APP_PATH");
    unsetenv("VANTOREL_APP_PATH");
    // XDG_DATA_HOME must be set, as a string cannot be built from a null pointer.
    const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/applications";
    mkdir(folder.c_str(), 0700);
    std::ofstream(folder + "/vantorel-fake.desktop")
        << "[Desktop Entry]\nType=Application\nName=Vantorel 3\nExec=" << VANTOREL_FAKE_APPLICATION
        << " %F\nX-Vantorel-BundleIdentifier=com.vntrl3.na\n";
}

bool FakeApplication::ran() const
{
    struct stat info;
    return stat((m_folder + "/log.txt").c_str(), &info) == 0;
}

std::vector<std::string> FakeApplication::arguments() const
{
    std::vector<std::string> out;
    // rfind with position 0 is a prefix test. The rest of the line is kept whole, so an argument
    // with spaces stays one entry.
    for (const std::string& line : lines(m_folder + "/log.txt"))
        if (line.rfind("arg ", 0) == 0)
            out.push_back(line.substr(4));
    return out;
}

std::vector<std::string> FakeApplication::folders() const
{
    std::vector<std::string> out;
    for (const std::string& line : lines(m_folder + "/log.txt"))
        if (line.rfind("folder ", 0) == 0)
            out.push_back(line.substr(7));
    return out;
}

std::vector<std::string> FakeApplication::tiffInfo() const
{
    // Only the first such line counts. It is split at white space, and the result is empty when
    // there is none.
    for (const std::string& line : lines(m_folder + "/log.txt"))
        if (line.rfind("tiff ", 0) == 0) {
            std::istringstream in(line.substr(5));
            return std::vector<std::string>(std::istream_iterator<std::string>(in), {});
        }
    return {};
}

std::vector<uint8_t> FakeApplication::receivedPixels() const { return readFileBytes(m_folder + "/pixels.raw"); }

bool FakeApplication::presetExisted() const
{
    // Asked separately because presetSeen() gives an empty string both for an empty preset and for
    // a missing one.
    struct stat info;
    return stat((m_folder + "/preset-seen").c_str(), &info) == 0;
}

std::string FakeApplication::presetSeen() const
{
    const auto bytes = readFileBytes(m_folder + "/preset-seen");
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> readFileBytes(const std::string& path)
{
    // Stream buffer iterators copy raw bytes; formatted ones would skip those that look like white
    // space.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::string> temporaryEntries()
{
    std::vector<std::string> out;
    const char* root = std::getenv("TMPDIR");
    DIR* dir = opendir(root ? root : "/tmp");
    if (!dir)
        return out;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The prefix covers both the exchange and the preset folders.
        if (name.rfind("Quorbel", 0) == 0)
            out.push_back(std::string(root ? root : "/tmp") + "/" + name);
    }
    closedir(dir);
    return out;
}

std::vector<uint8_t> sRGBProfile() { return saveProfile(cmsCreate_sRGBProfile()); }

std::vector<uint8_t> linearSRGBProfile()
{
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // The three array slots share one curve, so it is freed once; the profile holds its own copy
    // by then.
    cmsFreeToneCurve(linear);
    return saveProfile(profile);
}

} // namespace filtertest
