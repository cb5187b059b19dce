// Entity archives: the keyed archive every cached image is stored in.
#include "FuzzSupport.h"

#include "library/entities/QVKeyedUnarchiver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto coder = QVKeyedUnarchiver::forReadingFromData(fuzzBytes(data, size));
    if (!coder)
        return 0;
    for (const QString& key : coder->allKeys())
        (void)coder->decodeObject(key);
    return 0;
}
