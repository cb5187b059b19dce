#pragma once

#include "telemetry/events/QVAppEvent.h"

#include <QList>
#include <QString>

// Records a crash so that it can become an error event at the next launch.
//
// The handlers run inside a dying process, so they do nothing that can
// allocate, lock or wait: everything a record needs except the call stack is
// formatted when the handlers are installed, the record file is opened then,
// and a handler only write(2)s the prepared bytes and backtrace_symbols_fd()s
// the stack into it, restores the default handlers and re-raises. The event
// logs are never touched from a handler. The next launch turns the file's
// records into type-0 events with readPendingCrashes(). When several threads
// crash at once, the first one records and the others wait for it (a few
// seconds at most), so one whole record is written.
//
// Covers SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS and uncaught C++ exceptions
// (std::terminate). install/uninstall/setLaunched are meant for the main
// thread at start-up; the handlers may fire on any thread.
namespace QVCrashCapture {

// Opens (appends to) the record file and installs the handlers; records carry
// the context given and the crash code 3 once launched, 5 before. False when
// the file cannot be opened: nothing is installed then.
bool install(const QString& recordFilePath, const QVAppEventContext& context, bool launched);
// The default action for the five signals, the previous terminate handler,
// the record file closed.
void uninstall();
bool isInstalled();
// Switches the prepared crash code (async-signal-safe itself).
void setLaunched(bool launched);

// The records crashed runs left in the file, oldest first, as error events
// with the crashed run's versions and session. A record cut short by a second
// fault keeps what was written. The file is left as it is.
QList<QVAppEvent> readPendingCrashes(const QString& recordFilePath);
// Empties the file once its records are safe in the error log.
void clearPendingCrashes(const QString& recordFilePath);

} // namespace QVCrashCapture

// The handlers themselves, installed by QVCrashCapture::install().
extern "C" void QVSignalHandler(int signal);
[[noreturn]] void QVUncaughtExceptionHandler();
