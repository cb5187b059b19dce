#pragma once

// Shared by the fuzz targets: inputs as Qt byte arrays, and a private scratch
// folder per process for the targets that need files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A folder of this process's own, made once.
inline QString fuzzScratchFolder()
{
    static const QString folder = [] {
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/vantorel-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made)
            std::abort();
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
