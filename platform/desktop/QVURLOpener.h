#pragma once

#include <QUrl>

#include <functional>

// Opens URLs with the user's default application (browser, file manager,
// mail client). Tests install a handler so nothing is launched.
class QVURLOpener {
public:
    using Handler = std::function<bool(const QUrl&)>;
    // Null restores the desktop's opener.
    static void setHandler(Handler handler);
    // Only http(s), mailto and local file URLs are opened; others are refused
    // and logged.
    static bool openURL(const QUrl& url);
};
