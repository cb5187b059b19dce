#pragma once

#include <QStringList>

// The files named on an ordinary launch's command line (the arguments after
// the program name), made absolute. An argument starting with "-" is an
// option unless a file of that name exists; everything after "--" is a file.
QStringList QVFilesFromArguments(const QStringList& arguments);
