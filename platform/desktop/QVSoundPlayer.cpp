/*
 * Looks up the effect stored for the path, loads it if new and starts it, unless loading has
 * failed.
 */
#include "desktop/QVSoundPlayer.h"

#include "foundation/QVLog.h"

#include <QSoundEffect>
#include <QUrl>

QVSoundEffectPlayer::QVSoundEffectPlayer() = default;

QVSoundEffectPlayer::~QVSoundEffectPlayer() { qDeleteAll(m_effects); }

void QVSoundEffectPlayer::play(const QString& filePath)
{
    if (filePath.isEmpty())
        return;
    // Operator[] inserts a null pointer for a new path, and the reference lets the assignment
    // below fill that entry.
    QSoundEffect*& effect = m_effects[filePath];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(filePath));
    }
    if (effect->status() == QSoundEffect::Error) {
        QVLogDebug("sound unavailable: %s", qPrintable(filePath));
        return;
    }
    effect->play();
}
