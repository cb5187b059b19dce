#pragma once

// A host for the filter plug-in: loads the built library with dlopen, keeps a
// document in memory, serves it plane by plane and tile by tile, keeps the
// plug-in's handles, properties and action descriptors, records what the
// plug-in asked for and can make the plug-in abort.

#include "QVHostInterface.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace filtertest {

// A playInfo that asks for no dialog.
inline constexpr int16_t kNoDialog = 2;

struct Document {
    int width = 0;
    int height = 0;
    int depth = 8;      // 8 or 16 (host range 0..32768)
    int planes = 3;     // 3: RGB, 4: RGB with transparency
    int16_t mode = plugInModeRGBColor;
    std::vector<std::vector<uint16_t>> samples;  // planes × (width × height), row-major
    std::vector<uint8_t> mask;                   // selection, width × height; empty: none
    std::vector<uint8_t> iccProfile;
    VRect filterRect{};
    double dpi = 72;

    // A document whose sample of plane k at (x, y) is value(k, x, y).
    template <typename F>
    static Document make(int width, int height, int depth, int planes, F value)
    {
        Document d;
        d.width = width;
        d.height = height;
        d.depth = depth;
        d.planes = planes;
        d.mode = depth == 16 ? plugInModeRGB48 : plugInModeRGBColor;
        d.filterRect = {0, 0, height, width};
        d.samples.assign(planes, std::vector<uint16_t>(size_t(width) * height));
        for (int k = 0; k < planes; ++k)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    d.samples[k][size_t(y) * width + x] = uint16_t(value(k, x, y));
        return d;
    }
    uint16_t at(int plane, int x, int y) const { return samples[plane][size_t(y) * width + x]; }
};

struct DescriptorEntry {
    DescriptorKeyID key;
    std::vector<uint8_t> bytes;
};

class FilterTestHost {
public:
    explicit FilterTestHost(Document document);
    ~FilterTestHost();
    FilterTestHost(const FilterTestHost&) = delete;
    FilterTestHost& operator=(const FilterTestHost&) = delete;

    // --- what the host offers
    bool bigDocument = false;       // offer 32-bit rectangles (16-bit ones then hold garbage)
    int16_t tileHeight = 256;
    int16_t tileWidth = 256;
    int32_t maxSpace = 1 << 30;
    bool failNewHandles = false;    // newProc answers null
    int abortAtCheck = 0;           // abortProc answers true from this call on (1-based); 0: never
    int advanceErrorAtCall = 0;     // advanceState answers advanceError at this call (1-based)
    OSErr advanceError = memFullErr;
    std::optional<intptr_t> playInProgress;  // none: the property query fails
    std::optional<std::string> title;        // Mac OS Roman bytes
    bool offerDescriptorParameters = true;
    bool offerReadProcs = true;
    bool offerWriteProcs = true;
    // getKey serves the last entry again and again instead of ending.
    bool keysNeverEnd = false;
    int keysRead = 0;
    bool failOpenWrite = false;
    int16_t playInfo = plugInDialogDisplay;
    void setDescriptor(std::vector<DescriptorEntry> entries);
    // Changes the record as a faulty host would: before each call, after each advanceState.
    std::function<void(FilterRecord&)> beforeCall;
    std::function<void(FilterRecord&)> afterAdvance;

    // --- calling the plug-in
    int16_t call(int16_t selector);
    int16_t callAbout();
    // Parameters (when asked), Prepare, Start; Continue and Finish after a
    // successful Start, as a host runs a filter. Answers the first error.
    int16_t run(bool withParameters = true);

    // --- what happened
    Document& document() { return m_document; }
    FilterRecord& record() { return m_record; }
    intptr_t dataCell() const { return m_dataCell; }
    std::vector<std::string> actions;          // "advance …", "progress d/t", "abort?"
    std::vector<std::string> faults;           // contract violations seen by the host
    std::vector<std::pair<int32_t, int32_t>> progress;
    int advanceCalls = 0;
    bool descriptorDisposed = false;
    std::vector<DescriptorEntry> writtenDescriptor;  // decoded from the new descriptor
    bool hasNewDescriptor = false;
    int lockCount(Handle h) const;
    std::vector<uint8_t> handleBytes(Handle h) const;
    size_t liveHandles() const;
    Handle newHandle(const std::vector<uint8_t>& bytes);

    // Entry points of the loaded plug-in.
    static PluginMainProc pluginMain();

private:
    friend struct HostProcs;
    struct HostHandle {
        std::vector<char> bytes;
        int locks = 0;
    };
    struct Buffer {
        VRect rect{};
        int plane = -1;
        int32_t rowBytes = 0;
        std::vector<uint8_t> bytes;
    };

    HostHandle* find(Handle h) const;
    VRect readRect(const Rect& r16, const VRect& r32) const;
    OSErr advance();
    void commitOut();
    void fillBuffer(Buffer& buffer, const VRect& rect, int plane, bool mask);
    bool insideDocument(const VRect& r) const;

    Document m_document;
    FilterRecord m_record{};
    BigDocumentStruct m_big{};
    HandleProcs m_handleProcs{};
    PropertyProcs m_propertyProcs{};
    PIDescriptorParameters m_descriptorParameters{};
    ReadDescriptorProcs m_readProcs{};
    WriteDescriptorProcs m_writeProcs{};
    AboutRecord m_about{};
    intptr_t m_dataCell = 0;
    std::map<Handle, std::unique_ptr<HostHandle>> m_handles;
    Handle m_profileHandle = nullptr;
    Buffer m_in, m_out, m_mask;
    int m_abortChecks = 0;
};

} // namespace filtertest
