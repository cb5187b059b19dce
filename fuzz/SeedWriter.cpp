// Writes the fuzzers' first inputs with our own writers: "fuzz_seeds FOLDER"
// fills FOLDER/<target>/ for the targets whose inputs no shipped file gives.
#include "library/cache/QVEntitiesStorage.h"
#include "library/entities/QVKeyedArchiver.h"
#include "telemetry/events/QVAppEventStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Makes the parent folders first, since QFile creates none, and truncates, so a rerun leaves no
// tail of an older, longer seed.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);

    QVKeyedArchiver archive;
    archive.encodeInteger(3, QStringLiteral("QVEntityKind"));
    archive.encodeObject(QStringLiteral("/photos/a.jpg"), QStringLiteral("QVEntityPath"));
    archive.encodeObject(QByteArray(64, '\x7f'), QStringLiteral("QVEntityImageData"));
    write(out + "/entity_archive/archive", archive.finishEncoding());

    // The work folder sits beside the target folders and is removed once its two files have been
    // joined into one seed.
    const QString store = out + "/store-work";
    QDir().mkpath(store);
    {
        // The inner block ends the storage's life before its files are read back below.
        QVEntitiesStorage storage([store] { return store; });
        storage.writeEntityData(QByteArray(40, 'a'), QStringLiteral("a"));
        storage.writeEntityData(QByteArray(30, 'b'), QStringLiteral("b"));
        storage.saveMapAsync(false);
    }
    const QByteArray map = fileBytes(store + "/EntitiesStorage.map");
    // The padding keeps the border in the middle: a 200-byte map with 70 bytes of data gives 400
    // bytes, which the target splits at 200. Data longer than the map is cut to the map's size.
    const QByteArray data = fileBytes(store + "/EntitiesStorage.data");
    // The target splits its input in halves: map first, data padded to its size.
    write(out + "/entity_store/store", map + data.leftJustified(map.size(), '\0', true));
    QDir(store).removeRecursively();

    const QString log = out + "/event_log/Info.log";
    QDir().mkpath(QFileInfo(log).path());
    {
        QVAppEventStorage storage(log, true);
        const QVAppEventContext context{QStringLiteral("1.0"), QStringLiteral("12"), 0, QStringLiteral("abc")};
        // Three records, differing only in their code, give the target's scan more than one record
        // to find.
        for (int code = 1; code <= 3; ++code)
            storage.saveEvent(QVAppEvent(QVAppEventType(1), {{QVCodeName, code}, {QVReasonName, "seed"}}, std::nullopt, context));
    }
    return 0;
}
