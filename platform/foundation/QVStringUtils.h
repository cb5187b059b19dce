#pragma once

#include <QString>

// The MD5 digest (RFC 1321) of the string's UTF-8 bytes up to the first NUL,
// as 32 lower-case hexadecimal characters. Image, entity and setting keys are
// built from it, so its output must never change. Any thread.
QString QVStringMD5(const QString& string);
