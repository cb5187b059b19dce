#pragma once

// The interface between an image editor (the host) and a filter plug-in:
// the record the host hands to every call, the procedures it offers through
// it, the selectors, result codes and image modes. Plain C so that any host
// can include it; every procedure is called on the host's main thread.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int16_t OSErr;
typedef int32_t Fixed;        // 16.16 fixed point
typedef uint8_t Boolean;
typedef uint32_t PIType;      // four-character code
typedef uint32_t DescriptorKeyID;
typedef uint32_t DescType;

// Movable blocks of host memory; only the host's procedures touch them.
typedef struct PIHandleRecord* Handle;
typedef Handle PIDescriptorHandle;
typedef struct PIReadDescriptorRecord* PIReadDescriptor;
typedef struct PIWriteDescriptorRecord* PIWriteDescriptor;
typedef struct SPBasicSuite SPBasicSuite;  // opaque to this plug-in

#define PI_FOURCC(a, b, c, d) \
    ((PIType)(((uint32_t)(a) << 24) | ((uint32_t)(b) << 16) | ((uint32_t)(c) << 8) | (uint32_t)(d)))

// Selectors of PluginMain.
enum {
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5
};

// Result codes. 0 is success.
enum {
    noErr = 0,
    ioErr = -36,               // a file or process the filter relies on failed
    memFullErr = -108,
    userCanceledErr = -128,
    errNoWriteDescriptor = -1715,  // the host could not open a descriptor to write
    filterBadParameters = -30100
};

// Image modes the filter works on; a host may have others.
enum {
    plugInModeRGBColor = 3,
    plugInModeRGB48 = 11
};

// Properties (signature '8BIM').
#define kHostPropertySignature PI_FOURCC('8', 'B', 'I', 'M')
#define propPlayInProgress PI_FOURCC('p', 'l', 'i', 'p')  // simple
#define propTitle PI_FOURCC('t', 'i', 't', 'l')           // complex: a handle of text

// Dialog options of recorded actions: playInfo asks for the dialog with
// plugInDialogDisplay (any other value: no dialog); recordInfo after recording.
enum {
    plugInDialogOptional = 0,
    plugInDialogDisplay = 1
};

// A rectangle, bottom and right exclusive.
typedef struct Rect {
    int16_t top, left, bottom, right;
} Rect;

typedef struct VRect {
    int32_t top, left, bottom, right;
} VRect;

typedef Boolean (*TestAbortProc)(void);
typedef void (*ProgressProc)(int32_t done, int32_t total);
typedef OSErr (*AdvanceStateProc)(void);

typedef struct HandleProcs {
    Handle (*newProc)(int32_t size);
    void (*disposeProc)(Handle h);
    int32_t (*getSizeProc)(Handle h);
    OSErr (*setSizeProc)(Handle h, int32_t size);
    char* (*lockProc)(Handle h, Boolean moveHigh);
    void (*unlockProc)(Handle h);
} HandleProcs;

typedef struct PropertyProcs {
    // A simple property answers through simpleProperty, a complex one through
    // a new handle in complexProperty that the caller disposes.
    OSErr (*getPropertyProc)(PIType signature, PIType key, int32_t index, intptr_t* simpleProperty,
                             Handle* complexProperty);
    OSErr (*setPropertyProc)(PIType signature, PIType key, int32_t index, intptr_t simpleProperty,
                             Handle complexProperty);
} PropertyProcs;

typedef DescriptorKeyID DescriptorKeyIDArray[];

typedef struct ReadDescriptorProcs {
    // keys: zero-terminated list of the keys the plug-in expects.
    PIReadDescriptor (*openReadDescriptorProc)(PIDescriptorHandle descriptor, DescriptorKeyIDArray keys);
    OSErr (*closeReadDescriptorProc)(PIReadDescriptor token);
    Boolean (*getKeyProc)(PIReadDescriptor token, DescriptorKeyID* key, DescType* type, int32_t* flags);
    // The alias value of the current key as a new handle the caller disposes.
    OSErr (*getAliasProc)(PIReadDescriptor token, Handle* alias);
} ReadDescriptorProcs;

typedef struct WriteDescriptorProcs {
    PIWriteDescriptor (*openWriteDescriptorProc)(void);
    // Ends writing and hands over the new descriptor.
    OSErr (*closeWriteDescriptorProc)(PIWriteDescriptor token, PIDescriptorHandle* newDescriptor);
    // The host copies the handle's bytes; the caller keeps the handle.
    OSErr (*putAliasProc)(PIWriteDescriptor token, DescriptorKeyID key, Handle alias);
} WriteDescriptorProcs;

typedef struct PIDescriptorParameters {
    int16_t playInfo;    // plugInDialog… when an action is played back
    int16_t recordInfo;  // set by the plug-in after it wrote a descriptor
    PIDescriptorHandle descriptor;
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
} PIDescriptorParameters;

// 32-bit coordinates for documents larger than the 16-bit rectangles can
// express. A plug-in that sets PluginUsing32BitCoordinates reads and writes
// only these rectangles from then on.
typedef struct BigDocumentStruct {
    int32_t PluginUsing32BitCoordinates;
    VRect filterRect32;
    VRect inRect32;
    VRect outRect32;
    VRect maskRect32;
} BigDocumentStruct;

// Handed to the About call instead of a FilterRecord.
typedef struct AboutRecord {
    SPBasicSuite* sSPBasic;
} AboutRecord;

typedef struct FilterRecord {
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Handle parameters;  // kept by the host with the filter's last-used state

    // The document and the area to filter.
    int16_t planes;
    Rect filterRect;
    int16_t imageMode;
    Fixed imageHRes;
    Fixed imageVRes;
    int32_t depth;  // bits per sample: 8, 16 or 32

    // Memory: what the host offers and what the plug-in keeps for itself.
    int32_t maxSpace;
    int32_t bufferSpace;

    // Requests for the next advanceState: rectangles and plane ranges.
    Rect inRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    Rect outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;
    Rect maskRect;
    Fixed inputRate;
    Fixed maskRate;

    // Buffers the host fills in advanceState.
    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;
    Boolean haveMask;
    void* maskData;
    int32_t maskRowBytes;

    AdvanceStateProc advanceState;
    HandleProcs* handleProcs;
    PropertyProcs* propertyProcs;
    PIDescriptorParameters* descriptorParameters;
    SPBasicSuite* sSPBasic;

    // The tile size the host prefers for output.
    int16_t outTileHeight;
    int16_t outTileWidth;

    // The document's colour profile.
    Boolean canUseICCProfiles;
    Handle iCCprofileData;
    int32_t iCCprofileSize;

    BigDocumentStruct* bigDocumentData;  // null for hosts without 32-bit coordinates
} FilterRecord;

// The one entry point. record: an AboutRecord for filterSelectorAbout, else a
// FilterRecord. data: the cell in which the host keeps the plug-in's data
// handle between calls; result: the call's result code.
typedef void (*PluginMainProc)(int16_t selector, FilterRecord* record, intptr_t* data, int16_t* result);

#define PLUGIN_MAIN_NAME "PluginMain"

#ifdef __cplusplus
}
#endif
