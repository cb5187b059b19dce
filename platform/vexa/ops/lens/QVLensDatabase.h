#pragma once

#include "vexa/ops/lens/QVLensSpec.h"

#include <QString>

#include <memory>
#include <mutex>

struct lfDatabase;
struct lfLens;

// The lensfun database, loaded once from the system's folders (or the folder
// VANTOREL_LENSFUN_DB names). Lookups are serialised; lens objects live as
// long as the database.
class QVLensDatabase {
public:
    static QVLensDatabase& shared();
    ~QVLensDatabase();

    struct Match {
        const lfLens* lens = nullptr;
        float cropFactor = 0.0f;
        explicit operator bool() const { return lens != nullptr; }
    };

    // The best entry for the lens described; none when the lens is unknown.
    Match find(const QVLensSpec& spec);

private:
    QVLensDatabase();
    std::mutex m_mutex;
    lfDatabase* m_db = nullptr;
    bool m_loaded = false;
};
