#include "core/QVSoundManager.h"

#include "TestSupport.h"
#include "desktop/QVSoundPlayer.h"
#include "foundation/QVUserDefaults.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

class RecordingPlayer : public QVSoundPlayer {
public:
    QStringList played;
    void play(const QString& filePath) override { played << filePath; }
};

class SoundManagerTest : public ::testing::Test {
protected:
    QString path = QDir(vantorel::test::makeTempDir()).filePath(QStringLiteral("group.ini"));
    QVUserDefaults group{path};
    std::shared_ptr<RecordingPlayer> player = std::make_shared<RecordingPlayer>();
    std::unique_ptr<QVSoundManager> make()
    {
        return std::make_unique<QVSoundManager>(group, player, [](const QString& name) { return "/s/" + name; });
    }
};

TEST_F(SoundManagerTest, FirstLaunchPlaysAndWritesTheSwitchBack)
{
    auto manager = make();
    EXPECT_TRUE(group.hasKey(QVSoundManager::kSoundsDisabledKey));
    EXPECT_FALSE(group.boolForKey(QVSoundManager::kSoundsDisabledKey));
    manager->playNamed(manager->dropSounds());
    manager->playNamed(manager->completeSounds());
    manager->playNamed(manager->attentionSounds());
    EXPECT_EQ(player->played, (QStringList{"/s/Digital Bell", "/s/Complete", "/s/Attention"}));
}

TEST_F(SoundManagerTest, DisabledSurvivesARelaunchAndSilencesEverySound)
{
    make()->setSettingSoundsDisabled(true);
    QVUserDefaults reread(path);
    QVSoundManager relaunched(reread, player, [](const QString& name) { return "/s/" + name; });
    EXPECT_TRUE(relaunched.settingSoundsDisabled());
    relaunched.playNamed(relaunched.attentionSounds());
    EXPECT_TRUE(player->played.isEmpty());
}

TEST(SoundResources, TheBundleHoldsTheThreeNamedSounds)
{
    QVUserDefaults memory{QString()};
    QVSoundManager manager(memory, nullptr);
    for (const QString& file : {manager.dropSounds(), manager.completeSounds(), manager.attentionSounds()})
        EXPECT_FALSE(file.isEmpty());
}

} // namespace
