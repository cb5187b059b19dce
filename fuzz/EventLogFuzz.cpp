// Event logs: the trailer reader, the repair scan and the records.
#include "FuzzSupport.h"

#include "telemetry/events/QVAppEventStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzzBytes(data, size);
    (void)QVAppEventStorage::readMetadata(input);
    for (const QByteArray& record : QVAppEventStorage::scanForRecords(input))
        (void)QVAppEvent::fromData(record);
    const QString path = fuzzWriteFile(QStringLiteral("Info.log"), input);
    QVAppEventStorage storage(path, false, 64 * 1024);
    (void)storage.readAllEvents();
    return 0;
}
