#pragma once

// What one host call works on. The host calls the plug-in on its main thread,
// one call at a time, so these live in globals set by PluginMain.

#include "QVHostInterface.h"

#include <cstddef>

namespace qvfilter {

// Kept in the record's parameters handle with the filter's last-used state.
struct FilterParameters {
    int16_t percent;
    int16_t disposition;
    uint8_t ignoreSelection;
};

// Kept in the plug-in's data handle while the plug-in stays loaded.
struct FilterData {
    char presetPath[256];  // NUL-terminated UTF-8; Start writes it, Finish reads it
};

extern FilterRecord* gFilterRecord;
extern intptr_t* gDataHandle;
extern int16_t* gResult;
extern SPBasicSuite* sSPBasic;
extern FilterParameters* gParams;
extern FilterData* gData;

// The call's result cell; writes are ignored when the host gave none.
void setResult(OSErr error);
OSErr result();

} // namespace qvfilter
