#pragma once

#include <QString>

// Every word starts with an upper-case letter and continues in lower case,
// as menu and button titles are shown ("quit anyway" -> "Quit Anyway").
QString QVCapitalizedString(const QString& text);

// The localized text of an English key (see QVSLocalization).
QString QVLocalized(const QString& key, const QString& comment = QString());
