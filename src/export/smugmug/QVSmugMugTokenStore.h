#pragma once

#include "export/smugmug/QVSmugMugClient.h"

#include <functional>
#include <optional>

// Where the signed-in user's tokens are kept between runs.
class QVSmugMugTokenStore {
public:
    virtual ~QVSmugMugTokenStore() = default;
    // Completion on the main thread; none when nothing is kept.
    virtual void read(std::function<void(std::optional<QVSmugMugTokens>)> completion) = 0;
    virtual void write(const QVSmugMugTokens& tokens) = 0;
    virtual void remove() = 0;
};

// The system keyring (QtKeychain), under the application's own service name.
// Without a keyring the user simply signs in again next time.
class QVKeychainSmugMugTokenStore : public QVSmugMugTokenStore {
public:
    static inline const QString kService = QStringLiteral("com.vntrl3.na.SmugMug");
    static inline const QString kKey = QStringLiteral("tokens");
    void read(std::function<void(std::optional<QVSmugMugTokens>)> completion) override;
    void write(const QVSmugMugTokens& tokens) override;
    void remove() override;
};
