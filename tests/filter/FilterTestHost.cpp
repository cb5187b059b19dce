/*
 * Plays the host for a plug-in loaded with dlopen: call() refills a FilterRecord, enters the
 * plug-in and afterwards writes the output it left into the document. While it runs, the plug-in
 * reaches back through the static procedures of HostProcs, which find the one live host through
 * gHost. advance() carries the pixels: it commits the previous output buffer, reads the rectangles
 * the plug-in has set and fills new buffers for them. Handles are keys into a map the host owns,
 * and locking, unlocking or disposing of an unknown one is noted in faults.
 */
#include "FilterTestHost.h"

#include <cstring>
#include <dlfcn.h>
#include <stdexcept>

namespace filtertest {

namespace {

// The procedures are plain C functions without a context argument, so the current host has to be
// global. The constructor sets it and the destructor clears it, which limits a process to one host
// at a time.
FilterTestHost* gHost = nullptr;

std::string rectText(const VRect& r)
{
    return "(" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right) + ")";
}

// A rectangle whose edges are swapped counts as empty too, so later code can take width and height
// as positive.
bool isEmpty(const VRect& r) { return r.bottom <= r.top || r.right <= r.left; }

// Rows are padded so that a plug-in ignoring the row bytes is caught.
constexpr int32_t kRowPadding = 5;

// Each entry becomes a 4-byte key, a 4-byte length in native byte order and then the bytes,
// without padding: a 3-byte alias takes 11 bytes. decodeDescriptor relies on exactly this layout.
std::vector<uint8_t> encodeDescriptor(const std::vector<DescriptorEntry>& entries)
{
    std::vector<uint8_t> bytes;
    for (const DescriptorEntry& e : entries) {
        const uint32_t header[2] = {e.key, uint32_t(e.bytes.size())};
        const auto* h = reinterpret_cast<const uint8_t*>(header);
        bytes.insert(bytes.end(), h, h + sizeof header);
        bytes.insert(bytes.end(), e.bytes.begin(), e.bytes.end());
    }
    return bytes;
}

std::vector<DescriptorEntry> decodeDescriptor(const std::vector<uint8_t>& bytes)
{
    std::vector<DescriptorEntry> entries;
    size_t at = 0;
    // Stops as soon as no whole 8-byte header is left, so an empty handle gives an empty list.
    while (at + 8 <= bytes.size()) {
        uint32_t header[2];
        std::memcpy(header, bytes.data() + at, 8);
        at += 8;
        entries.push_back({header[0], std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + header[1]))});
        at += header[1];
    }
    return entries;
}

// next is the index of the entry getKey will serve; the one it served last, which getAlias needs,
// is at next - 1.
struct ReadToken {
    std::vector<DescriptorEntry> entries;
    size_t next = 0;
};

// Gathers what putAlias adds until closeWrite encodes it all into one handle.
struct WriteToken {
    std::vector<DescriptorEntry> entries;
};

} // namespace

// The C procedures the record points at; they reach the host through gHost.
struct HostProcs {
    // Once the chosen check is reached the answer stays true: with abortAtCheck = 3 the first two
    // checks answer false, the third and all later ones true.
    static Boolean abort()
    {
        FilterTestHost& h = *gHost;
        ++h.m_abortChecks;
        h.actions.push_back("abort?");
        return h.abortAtCheck > 0 && h.m_abortChecks >= h.abortAtCheck;
    }
    // Stored twice: as numbers for checking values, and in actions for checking the order relative
    // to advances and abort checks.
    static void progress(int32_t done, int32_t total)
    {
        gHost->progress.emplace_back(done, total);
        gHost->actions.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
    }
    static OSErr advanceState() { return gHost->advance(); }

    static Handle newHandle(int32_t size)
    {
        if (size < 0 || gHost->failNewHandles)
            return nullptr;
        auto handle = std::make_unique<FilterTestHost::HostHandle>();
        // Fresh host memory is not zeroed.
        handle->bytes.assign(size_t(size), char(0xCD));
        // An empty vector may have a null data(). Room for one byte gives a handle of size 0 a
        // real address to return from lock, so null keeps meaning failure.
        handle->bytes.reserve(size_t(size) + 1);
        // The address serves as a key for find(). The contents are reached through lock, not by
        // dereferencing the handle.
        Handle key = reinterpret_cast<Handle>(handle.get());
        gHost->m_handles[key] = std::move(handle);
        return key;
    }
    static void disposeHandle(Handle h)
    {
        // Erasing frees the bytes at once, whatever the lock count, so pointers from lock end
        // here. A count of 0 erased means the handle was never made or is already gone.
        if (!gHost->m_handles.erase(h))
            gHost->faults.push_back("dispose of an unknown handle");
        if (h == gHost->m_descriptorParameters.descriptor)
            gHost->descriptorDisposed = true;
    }
    static int32_t getSize(Handle h)
    {
        auto* handle = gHost->find(h);
        return handle ? int32_t(handle->bytes.size()) : 0;
    }
    // Growing can move the bytes, so a pointer from an earlier lock must be fetched again. Added
    // bytes are zero, unlike those of a new handle.
    static OSErr setSize(Handle h, int32_t size)
    {
        auto* handle = gHost->find(h);
        if (!handle || size < 0)
            return memFullErr;
        handle->bytes.resize(size_t(size));
        return noErr;
    }
    static char* lock(Handle h, Boolean)
    {
        auto* handle = gHost->find(h);
        if (!handle) {
            gHost->faults.push_back("lock of an unknown handle");
            return nullptr;
        }
        // Locks nest: each one needs its own unlock before lockCount is back to 0.
        ++handle->locks;
        return handle->bytes.data();
    }
    static void unlock(Handle h)
    {
        auto* handle = gHost->find(h);
        if (!handle) {
            gHost->faults.push_back("unlock of an unknown handle");
            return;
        }
        if (--handle->locks < 0)
            gHost->faults.push_back("unlock of an unlocked handle");
    }

    // The play state is returned as a number through simple, the title as a new handle through
    // complex. A property the test has not set fails in the same way as an unknown key. The
    // title's handle stays in the map until disposed of, so liveHandles counts it.
    static OSErr getProperty(PIType signature, PIType key, int32_t, intptr_t* simple, Handle* complex)
    {
        FilterTestHost& h = *gHost;
        if (signature != kHostPropertySignature)
            return filterBadParameters;
        if (key == propPlayInProgress) {
            if (!h.playInProgress || !simple)
                return filterBadParameters;
            *simple = *h.playInProgress;
            return noErr;
        }
        if (key == propTitle) {
            if (!h.title || !complex)
                return filterBadParameters;
            *complex = h.newHandle(std::vector<uint8_t>(h.title->begin(), h.title->end()));
            return noErr;
        }
        return filterBadParameters;
    }

    // Decodes a copy of the bytes, so the token does not depend on the descriptor handle
    // afterwards. The key array is ignored and each entry is served, whether asked for or not.
    static PIReadDescriptor openRead(PIDescriptorHandle descriptor, DescriptorKeyIDArray)
    {
        auto* token = new ReadToken;
        token->entries = decodeDescriptor(gHost->handleBytes(descriptor));
        gHost->actions.push_back("openRead");
        return reinterpret_cast<PIReadDescriptor>(token);
    }
    static OSErr closeRead(PIReadDescriptor token)
    {
        delete reinterpret_cast<ReadToken*>(token);
        gHost->actions.push_back("closeRead");
        return noErr;
    }
    static Boolean getKey(PIReadDescriptor t, DescriptorKeyID* key, DescType* type, int32_t* flags)
    {
        auto* token = reinterpret_cast<ReadToken*>(t);
        ++gHost->keysRead;
        // Steps back onto the last entry: with two entries next goes from 2 to 1 and the second is
        // served again. An empty descriptor still ends, as it has nothing to repeat.
        if (gHost->keysNeverEnd && !token->entries.empty() && token->next >= token->entries.size())
            token->next = token->entries.size() - 1;
        if (token->next >= token->entries.size())
            return false;
        *key = token->entries[token->next++].key;
        *type = PI_FOURCC('a', 'l', 'i', 's');
        *flags = 0;
        return true;
    }
    // Belongs after getKey, which moves next past the entry it served; next == 0 means no key has
    // been read yet. Each call makes a separate handle.
    static OSErr getAlias(PIReadDescriptor t, Handle* alias)
    {
        auto* token = reinterpret_cast<ReadToken*>(t);
        if (token->next == 0)
            return filterBadParameters;
        *alias = gHost->newHandle(token->entries[token->next - 1].bytes);
        return noErr;
    }
    static PIWriteDescriptor openWrite()
    {
        gHost->actions.push_back("openWrite");
        return gHost->failOpenWrite ? nullptr : reinterpret_cast<PIWriteDescriptor>(new WriteToken);
    }
    // Encodes the gathered entries and deletes the token, which must not be used after this. The
    // entries are also kept in writtenDescriptor so that tests need not decode the handle.
    static OSErr closeWrite(PIWriteDescriptor t, PIDescriptorHandle* descriptor)
    {
        auto* token = reinterpret_cast<WriteToken*>(t);
        *descriptor = gHost->newHandle(encodeDescriptor(token->entries));
        gHost->writtenDescriptor = token->entries;
        gHost->hasNewDescriptor = true;
        delete token;
        return noErr;
    }
    // Copies the bytes, so the alias handle may be disposed of right after the call.
    static OSErr putAlias(PIWriteDescriptor t, DescriptorKeyID key, Handle alias)
    {
        reinterpret_cast<WriteToken*>(t)->entries.push_back({key, gHost->handleBytes(alias)});
        return noErr;
    }
};

FilterTestHost::FilterTestHost(Document document) : m_document(std::move(document))
{
    // Checked before gHost is changed. The destructor does not run for an object whose constructor
    // throws, so the first host stays registered.
    if (gHost)
        throw std::logic_error("one test host at a time");
    gHost = this;
    m_handleProcs = {HostProcs::newHandle, HostProcs::disposeHandle, HostProcs::getSize,
                     HostProcs::setSize, HostProcs::lock, HostProcs::unlock};
    m_propertyProcs = {HostProcs::getProperty, nullptr};
    m_readProcs = {HostProcs::openRead, HostProcs::closeRead, HostProcs::getKey, HostProcs::getAlias};
    m_writeProcs = {HostProcs::openWrite, HostProcs::closeWrite, HostProcs::putAlias};
    m_about.sSPBasic = reinterpret_cast<SPBasicSuite*>(&m_about);
}

FilterTestHost::~FilterTestHost() { gHost = nullptr; }

// The library is loaded on the first use and never closed, so all hosts in a process share one
// loaded plug-in and its globals. RTLD_NOW makes an unresolved symbol fail here and not in the
// middle of a call.
PluginMainProc FilterTestHost::pluginMain()
{
    static PluginMainProc entry = [] {
        void* library = dlopen(VANTOREL_FILTER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            throw std::runtime_error(dlerror());
        return reinterpret_cast<PluginMainProc>(dlsym(library, PLUGIN_MAIN_NAME));
    }();
    return entry;
}

void FilterTestHost::setDescriptor(std::vector<DescriptorEntry> entries)
{
    m_descriptorParameters.descriptor = newHandle(encodeDescriptor(entries));
}

Handle FilterTestHost::newHandle(const std::vector<uint8_t>& bytes)
{
    Handle h = HostProcs::newHandle(int32_t(bytes.size()));
    if (!h)
        return nullptr;
    if (!bytes.empty()) // an empty vector's data() may be null, which memcpy must not be given
        std::memcpy(find(h)->bytes.data(), bytes.data(), bytes.size());
    return h;
}

FilterTestHost::HostHandle* FilterTestHost::find(Handle h) const
{
    auto it = m_handles.find(h);
    return it == m_handles.end() ? nullptr : it->second.get();
}

// -1 sets an unknown handle apart from one that is known and unlocked.
int FilterTestHost::lockCount(Handle h) const
{
    const HostHandle* handle = find(h);
    return handle ? handle->locks : -1;
}

std::vector<uint8_t> FilterTestHost::handleBytes(Handle h) const
{
    const HostHandle* handle = find(h);
    return handle ? std::vector<uint8_t>(handle->bytes.begin(), handle->bytes.end()) : std::vector<uint8_t>();
}

size_t FilterTestHost::liveHandles() const { return m_handles.size(); }

// About gets an AboutRecord behind the FilterRecord pointer, so the plug-in must not read filter
// fields for this selector. None of the setup in call() happens here.
int16_t FilterTestHost::callAbout()
{
    int16_t result = 0;
    pluginMain()(filterSelectorAbout, reinterpret_cast<FilterRecord*>(&m_about), &m_dataCell, &result);
    return result;
}

// Rewrites the host's side of the record before each selector, so a test has to change those
// values through the host's members or beforeCall. What is not assigned here, such as parameters,
// bufferSpace and the 16-bit in, out and mask rectangles, lasts from one call to the next.
int16_t FilterTestHost::call(int16_t selector)
{
    FilterRecord& r = m_record;
    const Document& d = m_document;
    r.abortProc = HostProcs::abort;
    r.progressProc = HostProcs::progress;
    r.advanceState = HostProcs::advanceState;
    r.handleProcs = &m_handleProcs;
    r.propertyProcs = &m_propertyProcs;
    m_descriptorParameters.readDescriptorProcs = offerReadProcs ? &m_readProcs : nullptr;
    m_descriptorParameters.writeDescriptorProcs = offerWriteProcs ? &m_writeProcs : nullptr;
    m_descriptorParameters.playInfo = playInfo;
    r.descriptorParameters = offerDescriptorParameters ? &m_descriptorParameters : nullptr;
    r.sSPBasic = reinterpret_cast<SPBasicSuite*>(&m_record);
    r.planes = int16_t(d.planes);
    r.imageMode = d.mode;
    r.depth = d.depth;
    // 16.16 fixed point: 72 dpi becomes 72 * 65536 = 4718592.
    r.imageHRes = r.imageVRes = Fixed(d.dpi * 65536);
    r.maxSpace = maxSpace;
    r.outTileHeight = tileHeight;
    r.outTileWidth = tileWidth;
    r.haveMask = !d.mask.empty();
    // Made once and used again by later calls. If the handle cannot be made, the record says that
    // profiles are unavailable.
    if (!d.iccProfile.empty() && !m_profileHandle)
        m_profileHandle = newHandle(d.iccProfile);
    r.canUseICCProfiles = m_profileHandle != nullptr;
    r.iCCprofileData = m_profileHandle;
    r.iCCprofileSize = int32_t(d.iccProfile.size());
    if (bigDocument) {
        m_big.filterRect32 = d.filterRect;
        r.bigDocumentData = &m_big;
        // Wrong on purpose: a plug-in that reads these instead of the block is caught.
        r.filterRect = {1, 1, 2, 2};
    } else {
        r.bigDocumentData = nullptr;
        r.filterRect = {int16_t(d.filterRect.top), int16_t(d.filterRect.left), int16_t(d.filterRect.bottom),
                        int16_t(d.filterRect.right)};
    }
    // Comes last so that its changes win over everything set above.
    if (beforeCall)
        beforeCall(r);
    int16_t result = 0;
    pluginMain()(selector, &r, &m_dataCell, &result);
    // Whatever the plug-in left in the out buffer is applied when it returns.
    commitOut();
    return result;
}

// Stops at the first non-zero result, so Finish is not sent when Start fails. One Continue is
// enough for a plug-in that fetches its tiles through advanceState during Start.
int16_t FilterTestHost::run(bool withParameters)
{
    if (withParameters)
        if (int16_t e = call(filterSelectorParameters))
            return e;
    if (int16_t e = call(filterSelectorPrepare))
        return e;
    if (int16_t e = call(filterSelectorStart))
        return e;
    if (int16_t e = call(filterSelectorContinue))
        return e;
    return call(filterSelectorFinish);
}

// The 32-bit values count only if the block was offered and the plug-in has set its flag; offering
// the block alone still leaves the 16-bit ones in force.
VRect FilterTestHost::readRect(const Rect& r16, const VRect& r32) const
{
    if (m_record.bigDocumentData && m_big.PluginUsing32BitCoordinates)
        return r32;
    return {r16.top, r16.left, r16.bottom, r16.right};
}

bool FilterTestHost::insideDocument(const VRect& r) const
{
    return r.top >= 0 && r.left >= 0 && r.bottom <= m_document.height && r.right <= m_document.width;
}

// Copies one plane, or the mask, into a fresh buffer. The output buffer is filled this way too, so
// pixels the plug-in leaves alone go back unchanged. Callers pass a non-empty rectangle inside the
// document, as the samples are indexed without further checks.
void FilterTestHost::fillBuffer(Buffer& buffer, const VRect& rect, int plane, bool mask)
{
    const Document& d = m_document;
    const int bps = mask ? 1 : d.depth / 8;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    buffer.rect = rect;
    buffer.plane = plane;
    // Ten 16-bit pixels take 10 * 2 + 5 = 25 bytes a row.
    buffer.rowBytes = w * bps + kRowPadding;
    buffer.bytes.assign(size_t(buffer.rowBytes) * h, 0xEE);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = buffer.bytes.data() + size_t(y) * buffer.rowBytes + size_t(x) * bps;
            const size_t index = size_t(rect.top + y) * d.width + (rect.left + x);
            if (mask) {
                *p = d.mask[index];
            } else if (bps == 2) {
                // The odd padding puts every second row at an odd offset, so a 16-bit sample may
                // be misaligned and is copied bytewise.
                std::memcpy(p, &d.samples[plane][index], 2);
            } else {
                *p = uint8_t(d.samples[plane][index]);
            }
        }
    }
}

void FilterTestHost::commitOut()
{
    // A negative plane means no output is waiting. It is set again at the end, so the same buffer
    // is not applied twice when advance() and call() both commit.
    if (m_out.plane < 0)
        return;
    Document& d = m_document;
    const int bps = d.depth / 8;
    for (int y = m_out.rect.top; y < m_out.rect.bottom; ++y) {
        for (int x = m_out.rect.left; x < m_out.rect.right; ++x) {
            const uint8_t* p = m_out.bytes.data() + size_t(y - m_out.rect.top) * m_out.rowBytes +
                               size_t(x - m_out.rect.left) * bps;
            uint16_t v = *p;
            if (bps == 2)
                std::memcpy(&v, p, 2);
            d.samples[m_out.plane][size_t(y) * d.width + x] = v;
        }
    }
    m_out.plane = -1;
}

OSErr FilterTestHost::advance()
{
    FilterRecord& r = m_record;
    ++advanceCalls;
    // Has to precede filling the input, so that a tile read now already shows what the plug-in
    // wrote to the previous one.
    commitOut();
    const VRect in = readRect(r.inRect, m_big.inRect32);
    const VRect out = readRect(r.outRect, m_big.outRect32);
    const VRect mask = readRect(r.maskRect, m_big.maskRect32);
    std::string action = "advance in=" + rectText(in) + " p" + std::to_string(r.inLoPlane);
    if (!isEmpty(out))
        action += " out=" + rectText(out);
    if (r.haveMask && !isEmpty(mask))
        action += " mask=" + rectText(mask);
    actions.push_back(action);
    // Tiles are served one plane at a time, so the low and high plane must be equal.
    if (r.inLoPlane != r.inHiPlane || r.outLoPlane != r.outHiPlane || r.inLoPlane < 0 ||
        r.inLoPlane >= m_document.planes)
        faults.push_back("unexpected plane range in " + action);
    if (r.inputRate != (1 << 16))
        faults.push_back("inputRate not 1.0");
    // Fails at that one call only: with 2, the first and third go through. The previous output is
    // committed by now, but the record's data pointers are not yet renewed.
    if (advanceErrorAtCall > 0 && advanceCalls == advanceErrorAtCall)
        return advanceError;

    // Cleared first, so an empty rectangle leaves its data pointer null and does not keep the
    // previous tile's.
    r.inData = r.outData = r.maskData = nullptr;
    r.inRowBytes = r.outRowBytes = r.maskRowBytes = 0;
    for (const VRect* rect : {&in, &out, &mask})
        if (!isEmpty(*rect) && !insideDocument(*rect))
            faults.push_back("rectangle outside the document in " + action);
    // faults is never emptied here, so one violation makes this and each later advance fail. It
    // also keeps a rectangle outside the document away from fillBuffer.
    if (!faults.empty())
        return filterBadParameters;
    if (!isEmpty(in)) {
        fillBuffer(m_in, in, r.inLoPlane, false);
        r.inData = m_in.bytes.data();
        r.inRowBytes = m_in.rowBytes;
    }
    if (!isEmpty(out)) {
        fillBuffer(m_out, out, r.outLoPlane, false);
        r.outData = m_out.bytes.data();
        r.outRowBytes = m_out.rowBytes;
    }
    if (r.haveMask && !isEmpty(mask)) {
        fillBuffer(m_mask, mask, 0, true);
        r.maskData = m_mask.bytes.data();
        r.maskRowBytes = m_mask.rowBytes;
    }
    // Runs when the record is complete, so a test can spoil exactly what the plug-in is about to
    // see.
    if (afterAdvance)
        afterAdvance(r);
    return noErr;
}

} // namespace filtertest
