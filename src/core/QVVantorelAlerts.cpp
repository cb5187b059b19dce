/*
 * Puts together the texts and buttons of the alerts, runs them through one replaceable presenter
 * and translates the answer into a QVAlertResult. Plain notices go through runOK and choices
 * through run and chosenIndex, while the unreadable-file and overwrite alerts fill in a request
 * themselves. The presenter, the sound player and the support address are shared state behind a
 * mutex. That lock is held only to read or change them, never while an alert is up or a sound is
 * started, so code running in that time can use the setters.
 */
#include "core/QVVantorelAlerts.h"

#include "core/QVAlertPresenter.h"
#include "core/QVSoundManager.h"
#include "core/QVStringHelpers.h"
#include "core/QVAppHosts.h"

#include <QList>

#include <mutex>

namespace {

// The mutex guards the other three fields. A null presenter or an empty function stands for the
// default, which is picked at the time of use.
struct AlertsState {
    std::mutex mutex;
    std::shared_ptr<QVAlertPresenter> presenter;
    std::function<void()> attentionSound;
    QString supportEmail;
};

AlertsState& state()
{
    // Never deleted, so the alerts and their setters still find valid state during static
    // destruction.
    static AlertsState* s = new AlertsState;
    return *s;
}

// Hands out a shared pointer, so a presenter that is replaced while its alert is running lives
// until runModal returns. The default is made on demand, which is how setting null brings the
// message box back.
std::shared_ptr<QVAlertPresenter> presenter()
{
    std::lock_guard lock(state().mutex);
    if (!state().presenter)
        state().presenter = std::make_shared<QVMessageBoxAlertPresenter>();
    return state().presenter;
}

void playAttention()
{
    // The player is copied out and called without the lock: std::mutex is not recursive, so a
    // player that called setAttentionSoundPlayer would otherwise lock up.
    std::function<void()> player;
    {
        std::lock_guard lock(state().mutex);
        player = state().attentionSound;
    }
    if (player)
        player();
    else
        QVSoundManager::playAttentionSounds();
}

QString tr(const char* english) { return QVLocalized(QString::fromUtf8(english)); }

// "%lu" placeholders become Qt's numbered ones, filled in order by arg().
QString withArgs(QString text)
{
    // "%lu by %lu" becomes "%1 by %2": each search resumes where the last replacement was made,
    // and n rises by one per hit. The caller has to chain as many arg() calls as there are
    // placeholders.
    for (int n = 1, at = 0; (at = text.indexOf(QStringLiteral("%lu"), at)) >= 0; ++n)
        text.replace(at, 3, QStringLiteral("%") + QString::number(n));
    return text;
}

QVAlertAnswer run(const QString& message, const QString& informative, const QStringList& buttons)
{
    QVAlertRequest request;
    request.messageText = message;
    request.informativeText = informative;
    request.buttons = buttons;
    return presenter()->runModal(request);
}

void runOK(const QString& message, const QString& informative = QString())
{
    run(message, informative, {tr("OK")});
}

// Index of the chosen button, or -1 when the alert closed without one.
int chosenIndex(const QVAlertAnswer& answer, int buttonCount)
{
    // Responses count up from kQVAlertFirstButtonReturn, so that value plus 1 is index 1. With two
    // buttons, plus 2 is out of range and gives -1, as does anything below the first.
    const int index = answer.response - kQVAlertFirstButtonReturn;
    return index >= 0 && index < buttonCount ? index : -1;
}

} // namespace

void QVVantorelAlerts::setPresenter(std::shared_ptr<QVAlertPresenter> p)
{
    std::lock_guard lock(state().mutex);
    state().presenter = std::move(p);
}

void QVVantorelAlerts::setAttentionSoundPlayer(std::function<void()> player)
{
    std::lock_guard lock(state().mutex);
    state().attentionSound = std::move(player);
}

void QVVantorelAlerts::setSupportEmail(const QString& email)
{
    std::lock_guard lock(state().mutex);
    state().supportEmail = email;
}

void QVVantorelAlerts::showAllertNotSupportExtension(const QString& formatName)
{
    playAttention();
    runOK(tr("This %@ is not supported").replace(QStringLiteral("%@"), formatName),
          tr("We will add more %@ formats in the future, but in the meantime, you can export to multiple JPGs "
             "or TIFFs and import those into <AppName>.")
              .replace(QStringLiteral("%@"), formatName));
}

namespace {

// Names of the files the open unreadable-file alert lists; set while it is up.
struct UnreadableAlert {
    bool open = false;
    QStringList names;
};

// Builds the whole alert from the full list, both for the first showing and for updates, so the
// title can change from one file to several. With 12 names it lists ten and adds "and 2 more";
// with none it shows the singular title and no list.
QVAlertRequest unreadableRequest(const QStringList& names)
{
    QString informative = tr("It may be damaged or use a file format that program doesn\u2019t recognize.");
    constexpr qsizetype kListed = 10;
    if (!names.isEmpty()) {
        informative += QStringLiteral("\n\n") + names.mid(0, kListed).join(QStringLiteral("\n"));
        if (names.size() > kListed)
            informative += QStringLiteral("\n") + withArgs(tr("and %lu more")).arg(names.size() - kListed);
    }
    QVAlertRequest request;
    request.messageText = names.size() > 1 ? tr("These files could not be opened.") : tr("The file could not be opened.");
    request.informativeText = informative;
    request.buttons = {tr("OK")};
    return request;
}

} // namespace

void QVVantorelAlerts::showAlertSourceNotAvailable(const QStringList& fileNames)
{
    static UnreadableAlert alert; // main thread only
    // runModal blocks, but events handled in the meantime can lead back into this function. Such a
    // nested call only adds its names and refreshes the alert; the outer call is still waiting for
    // the answer.
    if (alert.open) {
        // Names already listed are skipped, so a file refused twice appears once.
        for (const QString& name : fileNames)
            if (!alert.names.contains(name))
                alert.names.append(name);
        presenter()->updateRunningAlert(unreadableRequest(alert.names));
        return;
    }
    playAttention();
    alert.open = true;
    alert.names = fileNames;
    presenter()->runModal(unreadableRequest(alert.names));
    // Reset only after the alert has closed, so that the next refusal opens a new alert with a
    // list of its own.
    alert.open = false;
    alert.names.clear();
}

void QVVantorelAlerts::showAlertLessThanMinimumSize()
{
    playAttention();
    // arg() fills the lowest number first, so 800 replaces the first placeholder and 600 the
    // second, whichever words a translation puts around them.
    runOK(tr("Oh my, this picture is too small to apply my algorithms to."),
          withArgs(tr("Please make sure your photos are at least %lu by %lu pixels, so that I can work with them properly."))
              .arg(800)
              .arg(600));
}

void QVVantorelAlerts::showAlertCompleteFields()
{
    runOK(tr("Error"), tr("Please, complete all fields of the feedback sheet"));
}

void QVVantorelAlerts::showAlertInvalidEmail() { runOK(tr("Error"), tr("Please, enter a correct email")); }

void QVVantorelAlerts::showAlertNetworkError(const QVError& error)
{
    runOK(tr("Network error occurred"), error.localizedDescription());
}

void QVVantorelAlerts::showAlertErrorAddStyles(const QStringList& refusedNames)
{
    // An address given to setSupportEmail wins over the setting. It is copied under the lock, and
    // the setting is read after the lock is released.
    QString email;
    {
        std::lock_guard lock(state().mutex);
        email = state().supportEmail;
    }
    if (email.isEmpty())
        email = QVAppSetting(QStringLiteral("QVSupportEmail"));
    QString text = tr("The style wasn't added to your collection");
    if (!refusedNames.isEmpty())
        text += QStringLiteral(": ") + refusedNames.join(QStringLiteral(", "));
    text += QStringLiteral("\n\n");
    // Without a support address the sentence would end in "contact ."
    text += email.isEmpty() ? tr("Check if you have the right styles and try again.")
                            : tr("Check if you have the right styles, try again or contact ") + email + QStringLiteral(".");
    runOK(tr("Oops. Something went wrong."), text);
}

void QVVantorelAlerts::showAlertSuccessAddStyles()
{
    runOK(QVLocalized(QStringLiteral("Style has been successfully added."), QStringLiteral("")),
          tr("The style added to your collection."));
}

void QVVantorelAlerts::showAlertNeedsRestartForLanguageSwitch()
{
    runOK(QVLocalized(QStringLiteral("The language will be changed after you restart the application."),
                      QStringLiteral("")));
}

// The order of the buttons matters: index 0 has to stay the confirming one. Callers that only want
// to inform, such as the update checker, ignore the result.
QVAlertResult QVVantorelAlerts::showAlertOkCancelWithTitle(const QString& title, const QString& message)
{
    const QVAlertAnswer answer = run(title, message, {tr("Ok"), tr("Cancel")});
    // Only an explicit OK confirms; closing the alert is a cancel.
    return chosenIndex(answer, 2) == 0 ? QVAlertResultOK : QVAlertResultCancel;
}

bool QVVantorelAlerts::showAlertDeleteBatchPresetWithName(const QString& presetName)
{
    return showAlertOkCancelWithTitle(tr("Batch preset deletion"),
                                      tr("Are you sure you want to delete %@?").replace(QStringLiteral("%@"), presetName))
        == QVAlertResultOK;
}

QVAlertResult QVVantorelAlerts::showAlertWantStartOverWithQuitButton(bool quit, bool save, bool cancel)
{
    // Buttons and codes grow in step, so an index into one is valid for the other; a button added
    // without its code would shift the later answers. With quit false and save and cancel true,
    // the list is Start Over, Cancel, Save First, and index 2 gives QVAlertResultSaveFirst.
    QStringList buttons;
    QList<QVAlertResult> codes;
    if (quit) {
        const QString title = save ? tr("Quit anyway")
                                   : QStringLiteral("%1 Vantorel").arg(tr("Quit"));
        buttons << QVCapitalizedString(title);
        codes << QVAlertResultQuit;
    }
    buttons << QVCapitalizedString(tr("Start Over"));
    codes << QVAlertResultStartOver;
    if (cancel) {
        buttons << QVCapitalizedString(tr("Cancel"));
        codes << QVAlertResultCancel;
    }
    QString informative;
    if (save) {
        informative = tr("The photo was not saved and may be lost. Would you like to save or share it first?");
        buttons << QVCapitalizedString(tr("Save first"));
        codes << QVAlertResultSaveFirst;
    }
    const int index = chosenIndex(run(tr("Are you sure you want to quit?"), informative, buttons), buttons.size());
    // Closing the alert counts as Cancel even when no Cancel button was shown.
    return index >= 0 ? codes[index] : QVAlertResultCancel;
}

QVAlertResult QVVantorelAlerts::showAlertImageWasNotFound()
{
    runOK(tr("Image was not found"));
    return QVAlertResultOK;
}

void QVVantorelAlerts::showAlertImageCannotBeSaved(const QString& details)
{
    playAttention();
    runOK(tr("Image cannot be saved"), details);
}

QVAlertResult QVVantorelAlerts::showAlertFeedbackSent()
{
    const QVAlertAnswer answer = run(tr("Success"), tr("Your feedback has been sent."), {tr("OK"), tr("Send more")});
    // Only the second button asks for another message; the first one and a closed alert both end
    // the matter.
    return chosenIndex(answer, 2) == 1 ? QVAlertResultSendMore : QVAlertResultOK;
}

QVAlertResult QVVantorelAlerts::showAlertRenameExportImage(const QString& fileName, bool* applyToAll)
{
    // Filled in by hand because run() has no way to ask for the suppression check box.
    QVAlertRequest request;
    request.messageText = tr("%@ already exists.").replace(QStringLiteral("%@"), fileName);
    request.informativeText = tr("Would you like to overwrite it or create a new one using an available name?");
    request.buttons = {tr("Overwrite"), tr("Create New")};
    request.showsSuppressionButton = true;
    request.suppressionButtonTitle = tr("Apply These Settings to All Images");
    const QVAlertAnswer answer = presenter()->runModal(request);
    // Written whichever button was chosen, so the caller has to apply it together with the
    // returned result. Null means the caller has no use for it.
    if (applyToAll)
        *applyToAll = answer.suppressionChecked;
    return chosenIndex(answer, 2) == 0 ? QVAlertResultOverwrite : QVAlertResultCreateNew;
}
