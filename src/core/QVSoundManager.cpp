/*
 * Finds the sound files on demand and plays them unless the stored switch is off-limits to sound.
 * The switch is held in memory and written through on each change, while each path is cached once
 * found. The static play calls look the file up first and test the switch afterwards, so a missing
 * file is logged even when sounds are disabled.
 */
#include "core/QVSoundManager.h"

#include "desktop/QVSoundPlayer.h"
#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"
#include "foundation/QVUserDefaults.h"
#include "services/QVContainerDirectory.h"

QVSoundManager::QVSoundManager(QVUserDefaults& groupDefaults, std::shared_ptr<QVSoundPlayer> player,
                               SoundLocator locator)
    : m_defaults(groupDefaults)
    , m_player(std::move(player))
    , m_locator(std::move(locator))
{
    // Going through the setter writes the value just read back to the defaults, so the key exists
    // after the first start.
    setSettingSoundsDisabled(m_defaults.boolForKey(kSoundsDisabledKey));
}

QVSoundManager::~QVSoundManager() = default;

QVSoundManager& QVSoundManager::sharedManager()
{
    // Created on first use and never deleted, so it stays usable during shutdown.
    static QVSoundManager* const manager =
        new QVSoundManager(userDefaults(), std::make_shared<QVSoundEffectPlayer>());
    return *manager;
}

QVUserDefaults& QVSoundManager::userDefaults() { return QVUserDefaults::suite(QVContainerIdentifier()); }

void QVSoundManager::setSettingSoundsDisabled(bool disabled)
{
    m_disabled = disabled;
    m_defaults.setBool(disabled, kSoundsDisabledKey);
    m_defaults.sync();
}

QString QVSoundManager::locate(QString& cache, const QString& name)
{
    // Only a found path is cached. After a miss the cache stays empty, so the next request
    // searches and warns again.
    if (cache.isEmpty()) {
        cache = m_locator ? m_locator(name)
                          : QVBundle::mainBundle().pathForResource(name, QStringLiteral("wav"), QStringLiteral("Sounds"));
        if (cache.isEmpty())
            QVLogWarning("sound \"%s\" is missing from the bundle", qPrintable(name));
    }
    return cache;
}

QString QVSoundManager::dropSounds() { return locate(m_drop, kDropSoundName); }
QString QVSoundManager::completeSounds() { return locate(m_complete, kCompleteSoundName); }
QString QVSoundManager::attentionSounds() { return locate(m_attention, kAttentionSoundName); }

void QVSoundManager::playNamed(const QString& soundFile)
{
    // An empty path is what a failed lookup returns, so a missing sound ends here without reaching
    // the player.
    if (m_disabled || !m_player || soundFile.isEmpty())
        return;
    m_player->play(soundFile);
}
