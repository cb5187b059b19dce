#pragma once

#include <QString>

#include <functional>
#include <memory>

class QVSoundPlayer;
class QVUserDefaults;

// The three sounds of the application and the switch that silences them.
// The switch lives in the app-group suite under "kQVVantorelSoundsDisabled"
// and is written back at every start. Main thread only.
class QVSoundManager {
public:
    static inline const QString kSoundsDisabledKey = QStringLiteral("kQVVantorelSoundsDisabled");
    static inline const QString kDropSoundName = QStringLiteral("Digital Bell");
    static inline const QString kCompleteSoundName = QStringLiteral("Complete");
    static inline const QString kAttentionSoundName = QStringLiteral("Attention");

    // The sound file of a name; the bundle's "Sounds/<name>.wav" by default.
    using SoundLocator = std::function<QString(const QString& name)>;

    QVSoundManager(QVUserDefaults& groupDefaults, std::shared_ptr<QVSoundPlayer> player,
                   SoundLocator locator = {});
    ~QVSoundManager();
    QVSoundManager(const QVSoundManager&) = delete;
    QVSoundManager& operator=(const QVSoundManager&) = delete;

    static QVSoundManager& sharedManager();
    // The app-group suite.
    static QVUserDefaults& userDefaults();

    static void playDropSounds() { sharedManager().playNamed(sharedManager().dropSounds()); }
    static void playCompleteSounds() { sharedManager().playNamed(sharedManager().completeSounds()); }
    static void playAttentionSounds() { sharedManager().playNamed(sharedManager().attentionSounds()); }
    static bool soundsDisabled() { return sharedManager().settingSoundsDisabled(); }
    static void setSoundsDisabled(bool disabled) { sharedManager().setSettingSoundsDisabled(disabled); }

    bool settingSoundsDisabled() const { return m_disabled; }
    void setSettingSoundsDisabled(bool disabled);

    // The sound files, looked up on first use.
    QString dropSounds();
    QString completeSounds();
    QString attentionSounds();

    // Plays the file unless sounds are disabled.
    void playNamed(const QString& soundFile);

private:
    QString locate(QString& cache, const QString& name);

    QVUserDefaults& m_defaults;
    std::shared_ptr<QVSoundPlayer> m_player;
    SoundLocator m_locator;
    bool m_disabled = false;
    QString m_drop;
    QString m_complete;
    QString m_attention;
};
