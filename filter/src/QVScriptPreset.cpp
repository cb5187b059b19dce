#include "QVScriptPreset.h"

#include "QVFilterLog.h"
#include "QVFilterState.h"

#include <cstring>
#include <new>

namespace qvfilter {

namespace {

void dispose(Handle handle)
{
    const HandleProcs* procs = gFilterRecord->handleProcs;
    if (handle && procs && procs->disposeProc)
        procs->disposeProc(handle);
}

} // namespace

std::optional<std::vector<uint8_t>> readHandleBytes(Handle handle)
{
    const HandleProcs* procs = gFilterRecord->handleProcs;
    if (!handle || !procs || !procs->getSizeProc || !procs->lockProc || !procs->unlockProc)
        return std::nullopt;
    const int32_t size = procs->getSizeProc(handle);
    if (size < 0)
        return std::nullopt;
    const char* bytes = procs->lockProc(handle, true);
    if (!bytes && size > 0)
        return std::nullopt;
    std::optional<std::vector<uint8_t>> result;
    try {
        result.emplace(bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        result.reset();
    }
    procs->unlockProc(handle);
    return result;
}

void ReadScriptPreset(std::optional<std::vector<uint8_t>>* presetBytes, bool* shouldDisplayDialog)
{
    *shouldDisplayDialog = true;
    presetBytes->reset();
    PIDescriptorParameters* parameters = gFilterRecord->descriptorParameters;
    if (!parameters || !parameters->readDescriptorProcs || !parameters->descriptor)
        return;
    const ReadDescriptorProcs* procs = parameters->readDescriptorProcs;
    DescriptorKeyID keys[] = {kPresetKey, 0};
    PIReadDescriptor token = procs->openReadDescriptorProc ? procs->openReadDescriptorProc(parameters->descriptor, keys)
                                                           : nullptr;
    if (token) {
        DescriptorKeyID key = 0;
        DescType type = 0;
        int32_t flags = 0;
        // A host that keeps answering the preset key would hold the filter for
        // ever: a descriptor of ours has one key, so a few reads are plenty.
        constexpr int kMaxKeysRead = 64;
        for (int read = 0; read < kMaxKeysRead && procs->getKeyProc && procs->getKeyProc(token, &key, &type, &flags);
             ++read) {
            if (key != kPresetKey || !procs->getAliasProc)
                break;
            Handle alias = nullptr;
            if (procs->getAliasProc(token, &alias) != noErr)
                break;
            if (alias) {
                *presetBytes = readHandleBytes(alias);
                dispose(alias);
            }
        }
        if (procs->closeReadDescriptorProc)
            procs->closeReadDescriptorProc(token);
        dispose(parameters->descriptor);
        parameters->descriptor = nullptr;
    }
    *shouldDisplayDialog = parameters->playInfo == plugInDialogDisplay;
}

OSErr WriteScriptPreset(const std::vector<uint8_t>& presetBytes)
{
    PIDescriptorParameters* parameters = gFilterRecord->descriptorParameters;
    const HandleProcs* handles = gFilterRecord->handleProcs;
    if (!parameters || !parameters->writeDescriptorProcs)
        return noErr;
    const WriteDescriptorProcs* procs = parameters->writeDescriptorProcs;
    if (!procs->openWriteDescriptorProc || !procs->putAliasProc || !procs->closeWriteDescriptorProc || !handles ||
        !handles->newProc || !handles->lockProc || !handles->unlockProc)
        return errNoWriteDescriptor;
    if (presetBytes.size() > size_t(INT32_MAX))
        return memFullErr;
    PIWriteDescriptor token = procs->openWriteDescriptorProc();
    if (!token)
        return errNoWriteDescriptor;
    Handle handle = handles->newProc(int32_t(presetBytes.size()));
    char* bytes = handle ? handles->lockProc(handle, true) : nullptr;
    if (!bytes) {
        // The token still has to be closed; the old descriptor stays.
        PIDescriptorHandle unused = nullptr;
        procs->closeWriteDescriptorProc(token, &unused);
        dispose(unused);
        dispose(handle);
        return memFullErr;
    }
    std::memcpy(bytes, presetBytes.data(), presetBytes.size());
    handles->unlockProc(handle);
    const OSErr error = procs->putAliasProc(token, kPresetKey, handle);
    dispose(parameters->descriptor);
    parameters->descriptor = nullptr;
    procs->closeWriteDescriptorProc(token, &parameters->descriptor);
    parameters->recordInfo = plugInDialogOptional;
    dispose(handle);
    return error;
}

} // namespace qvfilter
