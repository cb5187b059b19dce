// Property lists, XML and binary: every stored list we read passes here.
#include "FuzzSupport.h"

#include "foundation/QVPropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto value = QVPropertyList::fromData(fuzzBytes(data, size));
    if (value && value->typeId() == QMetaType::QVariantMap) {
        // What we read must write back.
        (void)QVPropertyList::toData(*value, QVPropertyList::Format::Binary);
    }
    return 0;
}
