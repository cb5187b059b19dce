/*
 * The listener side of a directory scan: the scanner first asks whether the delegate wants
 * results, then passes it the scanner and the paths found.
 */
#pragma once

#include <QStringList>

class QVPeriodicDirectoryScanner;

// Hears what a directory scanner found.
class QVPeriodicDirectoryScannerDelegate {
public:
    virtual ~QVPeriodicDirectoryScannerDelegate() = default;
    virtual bool respondsToScannerDidTrackFilePaths() const { return true; }
    virtual void scannerDidTrackFilePaths(QVPeriodicDirectoryScanner& scanner, const QStringList& paths)
    {
        (void)scanner;
        (void)paths;
    }
};
