#pragma once

#include <QString>

// Who asks for a boost blend. A screen's calls are debounced per photo and
// tag: of several calls for one photo within the debounce interval only the
// last blends, a blend still waiting on the queue gives way to a newer one
// of the same photo and tag, and calls for other photos or from other
// screens are never dropped by it. An export is not debounced: every call
// blends and every completion runs.
struct QVBoostCaller {
    QString tag;
    bool debounced = true;

    static QVBoostCaller screen(const QString& tag = QString()) { return {tag, true}; }
    static QVBoostCaller exporter() { return {QString(), false}; }
};
