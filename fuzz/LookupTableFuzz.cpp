// .cube lookup tables and camera profiles (DCP) from style packages.
#include "FuzzSupport.h"

#include "vexa/ops/style/QVCubeLUT.h"
#include "vexa/ops/style/QVDCPProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzzBytes(data, size);
    (void)QVCubeLUT::parse(input);
    (void)QVDCPProfile::parse(input);
    return 0;
}
