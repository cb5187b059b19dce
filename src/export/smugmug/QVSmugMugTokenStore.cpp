/*
 * Keeps the token pair in the system keyring as a single text entry, through QtKeychain jobs that
 * run asynchronously and delete themselves when finished. read and write must agree on the format:
 * token, line break, secret.
 */
#include "export/smugmug/QVSmugMugTokenStore.h"

#include "foundation/QVLog.h"

#include <qt6keychain/keychain.h>

void QVKeychainSmugMugTokenStore::read(std::function<void(std::optional<QVSmugMugTokens>)> completion)
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(kKey);
    QObject::connect(job, &QKeychain::Job::finished, [completion](QKeychain::Job* finished) {
        auto* reading = static_cast<QKeychain::ReadPasswordJob*>(finished);
        const QStringList parts = reading->textData().split(QLatin1Char('\n'));
        // Anything but exactly two parts counts as nothing kept, which leads to a new sign-in
        // rather than half a pair.
        if (reading->error() != QKeychain::NoError || parts.size() != 2) {
            completion(std::nullopt);
            return;
        }
        completion(QVSmugMugTokens{parts[0], parts[1]});
    });
    job->start();
}

void QVKeychainSmugMugTokenStore::write(const QVSmugMugTokens& tokens)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(kKey);
    job->setTextData(tokens.token + QLatin1Char('\n') + tokens.secret);
    // A failed write is only logged; the tokens in memory still serve this run.
    QObject::connect(job, &QKeychain::Job::finished, [](QKeychain::Job* finished) {
        if (finished->error() != QKeychain::NoError)
            QVLogInfo("SmugMug sign-in not kept: %s", qUtf8Printable(finished->errorString()));
    });
    job->start();
}

void QVKeychainSmugMugTokenStore::remove()
{
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(kKey);
    job->start();
}
