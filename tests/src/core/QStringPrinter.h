#pragma once

#include <QString>

#include <ostream>

// Readable failure messages for QString and QStringList values.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
