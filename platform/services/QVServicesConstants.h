#pragma once

#include <QString>

// Posted by the application on the default centre (object none) just before it
// ends; observers flush what must survive. No reply is expected.
inline const QString kQVApplicationWillTerminateNotification =
    QStringLiteral("QVApplicationWillTerminateNotification");
