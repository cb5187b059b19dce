#pragma once

// Shared by the fuzz targets: inputs as Qt byte arrays, and a private scratch
// folder per process for the targets that need files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <system_error>

inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A folder of this process's own, made once and removed at exit. It lives in
// memory when the system has a memory file system: the readers sync what they
// write, and on a disk that, not the reader, would set the pace.
inline QString fuzzScratchFolder()
{
    static const QString folder = [] {
        const QString parent = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm")
                                                                                 : QDir::tempPath();
        // Plain storage: the exit handler runs after the statics are gone.
        static char made[4096];
        // Named by the process, so scripts/fuzz.sh can tell its target's
        // folder from those of other runs when the target never cleans up.
        const QByteArray pattern =
            parent.toLocal8Bit() + "/vantorel-fuzz-" + QByteArray::number(qint64(::getpid())) + "-XXXXXX";
        if (pattern.size() >= qsizetype(sizeof made))
            std::abort();
        std::memcpy(made, pattern.constData(), size_t(pattern.size()) + 1);
        if (!::mkdtemp(made))
            std::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return QString::fromLocal8Bit(made);
    }();
    return folder;
}

inline QString fuzzWriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = fuzzScratchFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes);
    return path;
}
