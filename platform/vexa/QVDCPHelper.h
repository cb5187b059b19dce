#pragma once

#include <QString>

// Camera profiles (".dcp") named by presets are copied into a private folder
// of the user's before effects read them.
class QVDCPHelper {
public:
    // Copies the profile and returns the new path, or an empty string when the
    // file is not a readable profile or the name is not a usable file name.
    // An empty name keeps the file's own name.
    static QString copyDcpAtPath(const QString& path, const QString& toUserFolderWithName);

    // The folder profiles are copied to; tests and the application may set it.
    static QString userFolder();
    static void setUserFolder(const QString& folder);
};
