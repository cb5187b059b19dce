#pragma once

#include "TestSupport.h"
#include "library/styles/QVStylesManager.h"

// A styles manager over the application bundle's own styles, with private
// user and temporary folders.
inline QVStylesManager::Configuration bundleStylesConfiguration(QVNotificationCenter& center)
{
    QVStylesManager::Configuration configuration;
    configuration.resourcesPath = vantorel::test::resourcesDir();
    configuration.userStylesDirectoryPath = vantorel::test::makeTempDir();
    configuration.temporaryParentPath = vantorel::test::makeTempDir();
    configuration.center = &center;
    return configuration;
}
