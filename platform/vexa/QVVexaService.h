#pragma once

#include <QString>

// Start-up of the engine: initialises libvips once with its memory and size
// limits on and the loaders that are unsafe for untrusted files blocked.
// Every engine entry point calls ensureInitialised(), so using the engine
// before vexaInitWithResourcePath only means the resource path is empty.
class QVVexaService {
public:
    static void vexaInitWithResourcePath(const QString& resourcePath);
    static QString resourcePath();
    static void ensureInitialised();
    // Applies the current configuration's cache limits again (after loading a configuration).
    static void applyLimits();
};
