// The host-facing shell: the exported entry point and the six selector handlers.

#include "QVFilterController.h"
#include "QVFilterFiles.h"
#include "QVFilterLog.h"
#include "QVFilterRects.h"
#include "QVFilterState.h"
#include "QVFilterUserInterface.h"
#include "QVMacRoman.h"
#include "QVPixelTransfer.h"
#include "QVScriptPreset.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace qvfilter {

FilterRecord* gFilterRecord = nullptr;
intptr_t* gDataHandle = nullptr;
int16_t* gResult = nullptr;
SPBasicSuite* sSPBasic = nullptr;
FilterParameters* gParams = nullptr;
FilterData* gData = nullptr;

void setResult(OSErr error)
{
    if (gResult)
        *gResult = error;
}

OSErr result() { return gResult ? *gResult : OSErr(noErr); }

namespace {

// Preset files larger than this are not kept in an action.
constexpr uint64_t kMaxPresetBytes = 16u << 20;

Handle dataHandle() { return reinterpret_cast<Handle>(*gDataHandle); }

HandleProcs* handleProcs() { return gFilterRecord->handleProcs; }

bool hasHandleProcs()
{
    const HandleProcs* procs = handleProcs();
    return procs && procs->newProc && procs->lockProc && procs->unlockProc;
}

void CreateMissingHandles()
{
    if (!hasHandleProcs()) {
        setResult(memFullErr);
        return;
    }
    if (!gFilterRecord->parameters) {
        gFilterRecord->parameters = handleProcs()->newProc(int32_t(sizeof(FilterParameters)));
        if (!gFilterRecord->parameters)
            setResult(memFullErr);
    }
    if (*gDataHandle == 0) {
        Handle data = handleProcs()->newProc(int32_t(sizeof(FilterData)));
        *gDataHandle = reinterpret_cast<intptr_t>(data);
        // Fresh host memory is not cleared; a new record names no preset yet.
        if (char* bytes = data ? handleProcs()->lockProc(data, false) : nullptr) {
            reinterpret_cast<FilterData*>(bytes)->presetPath[0] = '\0';
            handleProcs()->unlockProc(data);
        }
        if (*gDataHandle == 0)
            setResult(memFullErr);
    }
}

// A handle kept by the host may come from elsewhere; one too small for our
// record is refused rather than written past its end.
bool largeEnough(Handle handle, size_t size)
{
    const HandleProcs* procs = handleProcs();
    return !procs->getSizeProc || procs->getSizeProc(handle) >= int32_t(size);
}

void LockHandles()
{
    if (!gFilterRecord->parameters || *gDataHandle == 0 || !hasHandleProcs()) {
        setResult(filterBadParameters);
        return;
    }
    if (!largeEnough(gFilterRecord->parameters, sizeof(FilterParameters)) ||
        !largeEnough(dataHandle(), sizeof(FilterData))) {
        setResult(filterBadParameters);
        return;
    }
    gParams = reinterpret_cast<FilterParameters*>(handleProcs()->lockProc(gFilterRecord->parameters, true));
    gData = reinterpret_cast<FilterData*>(handleProcs()->lockProc(dataHandle(), true));
    if (!gParams || !gData)
        setResult(memFullErr);
}

// Unlocks what this call locked, and nothing else: a host that counts locks
// must not see more unlocks than locks.
void UnlockHandles()
{
    HandleProcs* procs = handleProcs();
    if (procs && procs->unlockProc) {
        if (gData && *gDataHandle != 0)
            procs->unlockProc(dataHandle());
        if (gParams && gFilterRecord->parameters)
            procs->unlockProc(gFilterRecord->parameters);
    }
    gParams = nullptr;
    gData = nullptr;
}

void InitializeRecords()
{
    *gParams = FilterParameters{50, 1, 0};
    // presetPath is left alone: Finish still needs the one Start wrote.
}

void DoParameters()
{
    CreateMissingHandles();
    if (result() != noErr)
        return;
    LockHandles();
    if (result() == noErr)
        InitializeRecords();
}

// Asks the host for no more than two tile rows' worth of every plane.
void ApplyMemoryRule()
{
    const VRect r = filterRect(gFilterRecord);
    const int64_t h = std::clamp<int64_t>(rectHeight(r), 0, 256);
    const int64_t w = std::clamp<int64_t>(rectWidth(r), 0, 256);
    const int64_t planes = int64_t(gFilterRecord->planes) + (gFilterRecord->maskData ? 1 : 0);
    const int64_t need = 2 * h * w * std::max<int64_t>(planes, 0);
    if (need < gFilterRecord->maxSpace)
        gFilterRecord->maxSpace = int32_t(need);
}

void DoPrepare()
{
    if (gFilterRecord->parameters && *gDataHandle != 0) {
        LockHandles();
    } else {
        CreateMissingHandles();
        if (result() == noErr) {
            LockHandles();
            if (result() == noErr)
                InitializeRecords();
        }
    }
    gFilterRecord->bufferSpace = 0;
    ApplyMemoryRule();
}

std::optional<std::string> documentTitle()
{
    const PropertyProcs* properties = gFilterRecord->propertyProcs;
    if (!properties || !properties->getPropertyProc)
        return std::nullopt;
    Handle title = nullptr;
    if (properties->getPropertyProc(kHostPropertySignature, propTitle, 0, nullptr, &title) != noErr || !title)
        return std::nullopt;
    const auto bytes = readHandleBytes(title);
    if (handleProcs()->disposeProc)
        handleProcs()->disposeProc(title);
    if (!bytes || bytes->empty())
        return std::nullopt;
    return decodeMacRoman(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

// A previous run whose Finish never came leaves its preset folder behind.
std::string storedPresetPath()
{
    return std::string(gData->presetPath, strnlen(gData->presetPath, sizeof gData->presetPath));
}

void DoStart()
{
    LockHandles();
    if (result() != noErr)
        return;
    removePresetFolder(storedPresetPath());
    gData->presetPath[0] = '\0';

    intptr_t playInProgress = 0;
    OSErr playError = filterBadParameters;
    if (gFilterRecord->propertyProcs && gFilterRecord->propertyProcs->getPropertyProc)
        playError = gFilterRecord->propertyProcs->getPropertyProc(kHostPropertySignature, propPlayInProgress, 0,
                                                                  &playInProgress, nullptr);
    std::optional<std::vector<uint8_t>> presetBytes;
    bool shouldDisplayDialog = true;
    ReadScriptPreset(&presetBytes, &shouldDisplayDialog);
    const std::optional<std::string> title = documentTitle();

    std::vector<uint8_t> transparency;
    std::unique_ptr<QVFilterImage> image = CreateImage(&transparency);
    if (!image) {
        // The copy-out set the reason; make sure a failure never reads as success.
        if (result() == noErr)
            setResult(memFullErr);
        return;
    }

    const std::optional<std::string> presetPath = GetTempPresetPath();
    if (!presetPath || presetPath->size() >= sizeof gData->presetPath) {
        QVFLogError("Unable to make the preset path.");
        if (presetPath)
            removePresetFolder(*presetPath);
        setResult(ioErr);
        return;
    }
    std::memcpy(gData->presetPath, presetPath->c_str(), presetPath->size() + 1);
    // Only an applied run reaches Finish, which records the preset and removes
    // it; every other way out of Start, a thrown one included, removes it here.
    struct PresetCleanup {
        std::string path;
        bool keep = false;
        ~PresetCleanup()
        {
            if (keep)
                return;
            removePresetFolder(path);
            if (gData)
                gData->presetPath[0] = '\0';
        }
    } cleanup{*presetPath};

    if (presetBytes && ((playError == noErr && playInProgress != 0) || !shouldDisplayDialog)) {
        std::string error;
        if (!writeFileAtomically(*presetPath, *presetBytes, &error))
            QVFLogError("Unable to write the recorded preset: %s", error.c_str());
    }

    const QVImageProperties properties = imagePropertiesFromFilterRecord(gFilterRecord);
    QVHandOffResult handOff = CreateFilteredImage(*image, properties, *presetPath, shouldDisplayDialog, title);
    image.reset();
    if (handOff.image)
        UpdateImage(std::move(handOff.image), transparency.empty() ? nullptr : &transparency);
    else
        setResult(handOff.error != noErr ? handOff.error : OSErr(userCanceledErr));
    cleanup.keep = result() == noErr;
}

void DoContinue()
{
    const VRect empty = {0, 0, 0, 0};
    setInRect(gFilterRecord, empty);
    setOutRect(gFilterRecord, empty);
    setMaskRect(gFilterRecord, empty);
}

void DoFinish()
{
    LockHandles();
    if (result() != noErr)
        return;
    const std::string presetPath = storedPresetPath();
    if (presetPath.empty())
        return;
    std::string error;
    if (const auto bytes = readFile(presetPath, kMaxPresetBytes, &error))
        WriteScriptPreset(*bytes);
    else
        QVFLogDebug("No preset to record: %s", error.c_str());
    removePresetFolder(presetPath);
    gData->presetPath[0] = '\0';
}

void DoAbout()
{
    const std::string name = QVFilterController_A95960729FF44B15BEFAB1BBE6633BFD::appName();
    std::string text = "Orvane Software " + name + " plug-in filter module for Adobe Photoshop. Visit";
    // The maker's web address is a setting of the installation, not part of the code.
    if (const char* address = std::getenv("VANTOREL_WEB_ADDRESS"); address && *address)
        text += std::string(" ") + address;
    QVFilterUserInterface::shared().showAlert("About " + name + " Plugin", text, "OK");
}

void dispatch(int16_t selector)
{
    switch (selector) {
    case filterSelectorParameters:
        QVFLogDebug("---> filterSelectorParameters");
        DoParameters();
        break;
    case filterSelectorPrepare:
        QVFLogDebug("---> filterSelectorPrepare");
        DoPrepare();
        break;
    case filterSelectorStart:
        QVFLogDebug("---> filterSelectorStart");
        DoStart();
        break;
    case filterSelectorContinue:
        QVFLogDebug("---> filterSelectorContinue");
        DoContinue();
        break;
    case filterSelectorFinish:
        QVFLogDebug("---> filterSelectorFinish");
        DoFinish();
        break;
    default:
        break;
    }
}

// No exception may unwind into the host, which is C: whatever a step throws
// ends the call with an error code instead.
template <typename Work>
void runInsideHostCall(Work&& work)
{
    try {
        work();
    } catch (const std::bad_alloc&) {
        QVFLogError("Out of memory.");
        setResult(memFullErr);
    } catch (const std::length_error&) {
        QVFLogError("A size beyond what memory can hold.");
        setResult(memFullErr);
    } catch (const std::exception& exception) {
        QVFLogError("Failed: %s", exception.what());
        setResult(filterBadParameters);
    } catch (...) {
        QVFLogError("Failed with an unknown exception.");
        setResult(filterBadParameters);
    }
}

} // namespace

} // namespace qvfilter

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, FilterRecord* filterRecord,
                                                                   intptr_t* data, int16_t* result)
{
    using namespace qvfilter;
    gFilterRecord = filterRecord;
    gDataHandle = data;
    gResult = result;
    gParams = nullptr;
    gData = nullptr;
    if (selector == filterSelectorAbout) {
        // The record is an AboutRecord here: nothing of the FilterRecord is touched.
        sSPBasic = filterRecord ? reinterpret_cast<AboutRecord*>(filterRecord)->sSPBasic : nullptr;
        QVFLogDebug("---> filterSelectorAbout");
        runInsideHostCall(DoAbout);
        return;
    }
    if (!filterRecord || !data) {
        setResult(filterBadParameters);
        return;
    }
    sSPBasic = filterRecord->sSPBasic;
    if (filterRecord->bigDocumentData)
        filterRecord->bigDocumentData->PluginUsing32BitCoordinates = 1;
    runInsideHostCall([selector] { dispatch(selector); });
    UnlockHandles();
}
