/*
 * Loads the lensfun database when the shared object is first asked for, then matches photo
 * metadata against it. The constructor does all the loading and records whether it worked; find
 * runs one caller at a time under the mutex and gives an empty match after a failed load.
 */
#include "vexa/ops/lens/QVLensDatabase.h"

#include "foundation/QVLog.h"

#include <QDir>

#include <lensfun/lensfun.h>

QVLensDatabase& QVLensDatabase::shared()
{
    // Never deleted, so lens pointers handed out in a Match stay valid even while other statics
    // are destroyed at exit.
    static QVLensDatabase* database = new QVLensDatabase();
    return *database;
}

QVLensDatabase::QVLensDatabase()
{
    m_db = new lfDatabase();
    lfError error = LF_NO_ERROR;
    const QString folder = qEnvironmentVariable("VANTOREL_LENSFUN_DB");
    if (!folder.isEmpty()) {
        bool any = false;
        // Load stands left of the || so every file is loaded; with the operands swapped, loading
        // would stop at the first success.
        for (const QString& file : QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
            any = m_db->Load(QDir(folder).filePath(file).toLocal8Bit().constData()) == LF_NO_ERROR || any;
        error = any ? LF_NO_ERROR : LF_NO_DATABASE;
    } else {
        error = m_db->Load();
    }
    m_loaded = error == LF_NO_ERROR;
    if (!m_loaded)
        QVLogError("Lens correction is off: the lensfun database cannot be loaded (error %d)", static_cast<int>(error));
}

QVLensDatabase::~QVLensDatabase()
{
    delete m_db;
}

QVLensDatabase::Match QVLensDatabase::find(const QVLensSpec& spec)
{
    Match match;
    if (!spec.isUsable())
        return match;
    std::lock_guard lock(m_mutex);
    if (!m_loaded)
        return match;
    const QByteArray maker = spec.cameraMaker.toUtf8();
    const QByteArray model = spec.cameraModel.toUtf8();
    const QByteArray lensModel = spec.lensModel.toUtf8();
    const lfCamera* camera = nullptr;
    if (!maker.isEmpty() || !model.isEmpty()) {
        const lfCamera** cameras = m_db->FindCamerasExt(maker.isEmpty() ? nullptr : maker.constData(),
                                                        model.isEmpty() ? nullptr : model.constData());
        if (cameras) {
            camera = cameras[0];
            // Frees only the array; the camera itself belongs to the database.
            lf_free(cameras);
        }
    }
    const lfLens** lenses = m_db->FindLenses(camera, nullptr, lensModel.constData());
    if (!lenses && camera) // the camera's mount may be missing from the lens entry
        lenses = m_db->FindLenses(nullptr, nullptr, lensModel.constData());
    if (!lenses)
        return match;
    match.lens = lenses[0];
    lf_free(lenses);
    // The photo's own factor wins, then the camera's, then the lens entry's: 1.5 in the spec beats
    // 1.6 from the camera.
    match.cropFactor = spec.cropFactor > 0.0 ? static_cast<float>(spec.cropFactor)
        : camera && camera->CropFactor > 0.0f ? camera->CropFactor
                                              : match.lens->CropFactor;
    return match;
}
