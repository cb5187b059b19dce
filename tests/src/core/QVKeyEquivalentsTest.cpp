/*
 * Checks how QVKeyEquivalents routes a key sequence that several menu items may share. The fixture
 * builds the title-bar and main menus, hands their actions to one QVKeyEquivalents attached to a
 * window, and records in a Receiver which slots ran. Validation decides which candidate gets a
 * press, and it works from the fixture's photo count, so a test sets photos before pressing.
 */
#include "core/menus/QVKeyEquivalents.h"
#include "core/menus/QVMainMenu.h"
#include "core/menus/QVMenu.h"
#include "core/menus/QVMenuController.h"
#include "core/menus/QVMenuItem.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

namespace {

// Each slot records its own word, so a test can tell which of two items sharing a key ran: for
// Ctrl+O, "open more" or "open".
class Receiver : public QObject {
    Q_OBJECT
public:
    QStringList received;
public slots:
    void onOpenFilesMenuItem(QObject*) { received << "open more"; }
    void onStartOverMenuItem(QObject*) { received << "start over"; }
    void addImages(QObject*) { received << "open"; }
    void exitApp(QObject*) { received << "quit"; }
    void closeKeyWindow(QObject*) { received << "close"; }
    void hide(QObject*) { received << "hide"; }
};

// The real main menu and title-bar menu, with validation that hides the
// photo-only items while there are no photos.
class KeyEquivalentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main = QVMainMenu::build();
        QVMenuController::setMainMenu(main.mainMenu);
        QVMenuController::setDefaultResponder(&receiver);
        // The lambda reads photos at each validation, not at set-up, so changing the member is
        // enough to change what is visible.
        QVMenuController::setValidator([this](QAction* item) {
            QVMenuValidationState state;
            state.pathCount = photos;
            return QVMenuController::validateMenuItem(item, state);
        });
        titleBar.reset(QVMenuController::vantorelTitleBarMenuWithTarget(&receiver));
        // The order sets the priority: title-bar items go first and win a shared key while they
        // are visible.
        QList<QAction*> items = titleBar->actions();
        items += main.mainMenu->actions();
        keys = new QVKeyEquivalents(&window, items);
    }
    // The controller's settings are static and outlast the fixture, so they are cleared before the
    // menu and the receiver they refer to go away.
    void TearDown() override
    {
        QVMenuController::setValidator({});
        QVMenuController::setDefaultResponder(nullptr);
        QVMenuController::setMainMenu(nullptr);
        delete main.mainMenu;
    }

    Receiver receiver;
    QWidget window;
    QVMainMenu main;
    std::unique_ptr<QVMenu> titleBar;
    QVKeyEquivalents* keys = nullptr;
    int photos = 0;
};

TEST_F(KeyEquivalentsTest, TheWindowHoldsOneActionPerKeyAndNoMenuItem)
{
    QList<QKeySequence> seen;
    for (QAction* action : window.actions()) {
        EXPECT_FALSE(seen.contains(action->shortcut())) << action->shortcut().toString().toStdString();
        seen << action->shortcut();
        EXPECT_EQ(qobject_cast<QVMenuItem*>(action), nullptr) << "menu items stay in their menus";
    }
    for (const char* key : {"Ctrl+O", "Ctrl+N", "Ctrl+Q", "Ctrl+W", "Ctrl+H"})
        EXPECT_TRUE(seen.contains(QKeySequence(key))) << key;
    // The loop found no duplicates, so equal sizes mean one window action for each key.
    EXPECT_EQ(seen.size(), keys->keys().size());
    EXPECT_EQ(keys->candidates(QKeySequence("Ctrl+O")).size(), 2) << "Open More Images and Open";
}

TEST_F(KeyEquivalentsTest, EachKeyGoesToTheFirstItemValidationLeavesVisible)
{
    struct Row {
        const char* key;
        int photos;
        QStringList received;
    };
    const Row rows[] = {
        {"Ctrl+O", 0, {"open"}},       // Open More Images is hidden without photos
        {"Ctrl+O", 2, {"open more"}},  // the title-bar item comes first
        {"Ctrl+N", 0, {}},             // Start Over has nothing to start over
        {"Ctrl+N", 1, {"start over"}},
        {"Ctrl+Q", 0, {"quit"}},
        {"Ctrl+Q", 3, {"quit"}},
        {"Ctrl+W", 1, {"close"}},
        {"Ctrl+H", 1, {"hide"}},
    };
    for (const Row& row : rows) {
        receiver.received.clear();
        // The loop below gives Open More Images the wrong visibility on purpose: shown with 0
        // photos, hidden with 2.
        photos = row.photos;
        // Menus left in a stale state must not matter: the press validates again.
        for (QAction* item : keys->candidates(QKeySequence(row.key)))
            item->setVisible(row.photos == 0);
        // The result tells whether an item ran. For Ctrl+N with 0 photos nothing is received, so
        // press() must return false.
        EXPECT_EQ(keys->press(QKeySequence(row.key)), !row.received.isEmpty()) << row.key << " " << row.photos;
        EXPECT_EQ(receiver.received, row.received) << row.key << " " << row.photos;
    }
}

TEST_F(KeyEquivalentsTest, ADeletedItemIsSkipped)
{
    photos = 2;
    // With two photos the first candidate, Open More Images, would have won; once it is deleted
    // the key falls to Open.
    delete keys->candidates(QKeySequence("Ctrl+O")).first();
    receiver.received.clear();
    EXPECT_TRUE(keys->press(QKeySequence("Ctrl+O")));
    EXPECT_EQ(receiver.received, QStringList{"open"});
}

} // namespace

#include "QVKeyEquivalentsTest.moc"
