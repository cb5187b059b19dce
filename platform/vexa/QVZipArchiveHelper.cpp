/*
 * Unpacks a zip archive into a folder in two passes over its entries. The first pass tests names,
 * links and declared sizes and collects an Entry list; the second creates folders and streams each
 * file out, counting the real bytes against the same limits. A refusal in either pass goes through
 * fail(), which logs, fills the optional error and returns false. The zip handles are owned by
 * unique_ptrs, so an early return closes them.
 */
#include "vexa/QVZipArchiveHelper.h"

#include "foundation/QVLog.h"
#include "vexa/QVVexaProcessorConfigManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <memory>

namespace {

struct ZipCloser {
    // zip_discard closes without writing anything back, which fits an archive that is opened
    // read-only.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

bool fail(QVError* error, int code, const QString& text)
{
    QVLogWarning("Archive not unpacked: %s", qUtf8Printable(text));
    if (error)
        *error = QVError(QStringLiteral("QVVexaErrorDomain"), code, {{QStringLiteral("NSLocalizedDescription"), text}});
    return false;
}

// Accepts relative names written with forward slashes: "fonts/a.png" passes, while "../a",
// "a/../b" and "C:/a" are refused. Backslashes are refused outright because Windows treats them as
// separators.
bool isSafeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) ||
        name.contains(QChar(0)) || name.contains(QLatin1Char('\\')) || (name.size() > 1 && name[1] == QLatin1Char(':')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    return !parts.isEmpty();
}

bool isLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // On Unix entries the upper 16 bits hold the file mode: attributes 0xA1FF0000 give 0xA1FF,
    // octal 120777, a symbolic link. Other systems need not store a mode there, hence the test of
    // the system first.
    return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

} // namespace

bool QVZipArchiveHelper::unzipFileAtPath(const QString& path, const QString& destination, QVError* error,
                                         qint64 budget, qint64* unpacked)
{
    if (unpacked)
        *unpacked = 0;
    const QVVexaProcessorConfig config = QVVexaProcessorConfigManager::shared().config();
    int zipError = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &zipError));
    if (!archive)
        return fail(error, 20, QStringLiteral("%1 is not a readable zip archive").arg(path));
    if (destination.isEmpty() || !QDir().mkpath(destination))
        return fail(error, 21, QStringLiteral("Cannot create %1").arg(destination));
    // canonicalFilePath() returns an empty string for a missing folder, so the mkpath above has to
    // come first. Links in the destination are resolved here, giving the prefix that the targets
    // are compared with.
    const QString root = QFileInfo(destination).canonicalFilePath();

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || count > config.maxArchiveEntries)
        return fail(error, 22, QStringLiteral("%1 has too many entries").arg(path));

    struct Entry {
        zip_uint64_t index;
        QString name;
        bool directory;
        zip_uint64_t size;
    };
    QList<Entry> entries;
    qint64 total = 0;
    // Declared sizes may lie, so the same bound holds the bytes really written below.
    qint64 expansionLimit = std::max(kExpansionFloorBytes, kMaxExpansionRatio * QFileInfo(path).size());
    // A 100 KB archive gets the 16 MiB floor, since 50 times its size is only 5 MB; one of 1 MiB
    // gets 50 MiB. The configured total and a budget of 0 or more can only lower this.
    expansionLimit = std::min<qint64>(expansionLimit, config.maxArchiveTotalBytes);
    if (budget >= 0)
        expansionLimit = std::min(expansionLimit, budget);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return fail(error, 23, QStringLiteral("%1 has an unreadable entry").arg(path));
        const QString name = QString::fromUtf8(stat.name);
        if (!isSafeName(name))
            return fail(error, 24, QStringLiteral("%1 has an entry outside the destination: %2").arg(path, name));
        if (isLink(archive.get(), static_cast<zip_uint64_t>(i)))
            return fail(error, 25, QStringLiteral("%1 has a link entry: %2").arg(path, name));
        // An entry without a declared size counts as 0 here, so the second pass refuses it at its
        // first byte.
        const zip_uint64_t size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        if (static_cast<qint64>(size) > config.maxArchiveEntryBytes)
            return fail(error, 26, QStringLiteral("%1: entry %2 is too large").arg(path, name));
        total += static_cast<qint64>(size);
        if (total > expansionLimit)
            return fail(error, 26, QStringLiteral("%1 unpacks to too much data").arg(path));
        entries.append({static_cast<zip_uint64_t>(i), name, name.endsWith(QLatin1Char('/')), size});
    }

    qint64 allWritten = 0;
    for (const Entry& entry : entries) {
        const QString target = QDir(root).filePath(entry.name);
        // Belt and braces: the cleaned target must still lie inside the destination.
        const QString clean = QDir::cleanPath(target);
        // A name such as "." passes isSafeName() but cleans to root itself, so it fails here. The
        // added slash also keeps a sibling folder whose name merely begins like root from
        // matching.
        if (!clean.startsWith(root + QLatin1Char('/')))
            return fail(error, 24, QStringLiteral("%1 has an entry outside the destination: %2").arg(path, entry.name));
        if (entry.directory) {
            if (!QDir().mkpath(clean))
                return fail(error, 27, QStringLiteral("Cannot create %1").arg(clean));
            continue;
        }
        if (!QDir().mkpath(QFileInfo(clean).path()))
            return fail(error, 27, QStringLiteral("Cannot create %1").arg(QFileInfo(clean).path()));
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive.get(), entry.index, 0));
        if (!file)
            return fail(error, 23, QStringLiteral("%1: cannot read %2").arg(path, entry.name));
        // QSaveFile drops its temporary file unless commit() is reached, so a return from the loop
        // leaves no half-written target. Files committed for earlier entries stay.
        QSaveFile out(clean);
        if (!out.open(QIODevice::WriteOnly))
            return fail(error, 27, QStringLiteral("Cannot write %1").arg(clean));
        char buffer[64 * 1024];
        qint64 written = 0;
        for (;;) {
            const zip_int64_t read = zip_fread(file.get(), buffer, sizeof buffer);
            if (read < 0)
                return fail(error, 23, QStringLiteral("%1: %2 is damaged").arg(path, entry.name));
            if (read == 0)
                break;
            // Both counts are raised before the write, so a chunk that crosses a limit is not
            // written.
            written += read;
            allWritten += read;
            // The declared size may lie; the written size is what counts.
            if (written > config.maxArchiveEntryBytes || written > static_cast<qint64>(entry.size)
                || allWritten > expansionLimit)
                return fail(error, 26, QStringLiteral("%1: entry %2 is larger than declared").arg(path, entry.name));
            if (out.write(buffer, read) != read)
                return fail(error, 27, QStringLiteral("Cannot write %1").arg(clean));
        }
        if (!out.commit())
            return fail(error, 27, QStringLiteral("Cannot write %1").arg(clean));
    }
    if (unpacked)
        *unpacked = allWritten;
    return true;
}
