#pragma once

#include <QHash>
#include <QString>

class QSoundEffect;

// Plays short sound files, fire and forget. Main thread only.
class QVSoundPlayer {
public:
    virtual ~QVSoundPlayer() = default;
    virtual void play(const QString& filePath) = 0;
};

// QSoundEffect per file, made on first use and kept. Where there is no audio
// device the effect simply stays silent.
class QVSoundEffectPlayer : public QVSoundPlayer {
public:
    QVSoundEffectPlayer();
    ~QVSoundEffectPlayer() override;
    void play(const QString& filePath) override;

private:
    QHash<QString, QSoundEffect*> m_effects;
};
