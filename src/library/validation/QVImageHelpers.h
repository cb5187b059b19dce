#pragma once

#include "foundation/QVError.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

// The per-file checks every photo passes before it is loaded, shared by the
// background validation and the source list's synchronous one. All are
// synchronous, read only the file's header, and are safe on any thread.
class QVImageHelpers {
public:
    static inline const QString kErrorDomain = QStringLiteral("com.quorbel.image");
    enum ErrorCode : int {
        ErrorCodeCannotOpen = 1,      // the image library cannot open the file
        ErrorCodeRefusedType = 2,     // the extension is one of the refused types
    };
    static constexpr double kMinimumLongSide = 800.0;
    static constexpr double kMinimumShortSide = 600.0;

    // The refused type (extension exactly as written), then whether the image
    // library opens the file. On failure the error of that code is stored
    // when a pointer is given.
    static bool validateImageAtPath(const QString& path, QVError* error);
    static bool validateImageAtPath(const QString& path);

    // Pixel size as the engine reads it from the header; zero when unreadable.
    static QSizeF sizeForPath(const QString& path);
    // At least 800 x 600 in either orientation; 800 x 600 and 600 x 800 pass.
    static bool validateSize(const QSizeF& size);
    static bool validateSizeForPath(const QString& path);

    // "x3f", "kdc", "exr", in this order; compared case-sensitively.
    static const QStringList& exceptionalImageTypes();

    static void assingError(QVError* error, int code);
};
