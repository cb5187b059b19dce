/*
 * Turns a crash into text on disk and, at a later start, that text back into events. The install
 * step formats the parts of a record into static buffers and opens the file; the signal and
 * terminate handlers then append those buffers, a reason and the stack through the open
 * descriptor. A few flags and atomics link the two sides: they say whether recording is on, which
 * crash code applies and which thread owns the record. The reader relies on the same markers and
 * line layout as the writer, so a format change has to be made on both sides.
 */
#include "telemetry/tracker/QVCrashCapture.h"

#include "foundation/QVLog.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

// Runs parallel to kSignalNames and gSignalReason: one index, found by signalIndex(), selects the
// entry in all three, so order and kSignalCount must stay in step.
constexpr int kSignals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS};
constexpr const char* kSignalNames[] = {"ABRT", "ILL", "SEGV", "FPE", "BUS"};
constexpr int kSignalCount = 5;
constexpr int kMaxFrames = 64;

// The leading newline puts the marker on a line of its own even when the record before it was cut
// in mid-line.
const char kRecordStart[] = "\n@@QVCrash@@\n";
const char kRecordEnd[] = "@@QVCrashEnd@@\n";

// Everything the handlers write, prepared at install time in static storage.
struct Prepared {
    char text[512];
    size_t length;
};
Prepared gHead[2];                  // [0] before launch (code 5), [1] after (code 3)
Prepared gSignalReason[kSignalCount];
char gTail[1024];
size_t gTailLength = 0;

// Both heads are formatted at install, so switching the crash code later is a single flag write
// that a handler can meet at any moment.
volatile sig_atomic_t gLaunched = 0;
volatile sig_atomic_t gInstalled = 0;
// The first crashing thread writes the record; others wait for it instead of
// interleaving their bytes with it or ending the process before it is done.
std::atomic<int> gRecording{0};
// Set only after the end marker is written; threads waiting in claimRecord() poll it.
std::atomic<int> gRecorded{0};
// A lock-based atomic could deadlock when a handler interrupts the thread that holds the lock.
static_assert(std::atomic<int>::is_always_lock_free, "the handlers need lock-free atomics");
// -1 stands for "nothing installed"; uninstall() and both handlers test for it.
int gRecordFd = -1;
std::terminate_handler gPreviousTerminate = nullptr;
// Room for the handler when the crash is a stack overflow on the main thread.
alignas(16) char gAlternateStack[64 * 1024];

// Text beyond the slot's 512 bytes is cut. No NUL is stored, so the bytes are only usable together
// with length.
void prepare(Prepared& slot, const std::string& text)
{
    slot.length = std::min(text.size(), sizeof(slot.text));
    text.copy(slot.text, slot.length);
}

// One line, no separators of ours inside.
std::string singleLine(const QString& text)
{
    std::string out = text.toStdString();
    // The reader splits records at line breaks, so one inside a value would start a bogus field
    // line.
    for (char& c : out)
        if (c == '\n' || c == '\r')
            c = ' ';
    return out;
}

void writeAll(int fd, const char* bytes, size_t length)
{
    // write() may take only part of the bytes: if 60 of 100 go out, the next round sends the
    // remaining 40. An interrupted call is retried; any other failure gives up silently, as a
    // handler has nowhere to report it.
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= size_t(written);
    }
}

// Writes a text with line breaks turned into spaces, without allocating.
void writeSingleLine(int fd, const char* text)
{
    const char* start = text;
    // Writes the runs between line breaks, so "a\nb" goes out as "a", " " and "b". Nothing is
    // copied, hence no buffer and no length limit.
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == '\r' || *p == '\0') {
            writeAll(fd, start, size_t(p - start));
            if (*p == '\0')
                return;
            writeAll(fd, " ", 1);
            start = p + 1;
        }
    }
}

// The record up to its reason is written by the caller; this adds the rest.
void writeRecordTail(int fd)
{
    writeAll(fd, gTail, gTailLength);
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // Writes directly to the descriptor; backtrace_symbols() would return its strings in malloc'ed
    // memory, which a crashed heap may not provide.
    backtrace_symbols_fd(frames, count, fd);
    writeAll(fd, kRecordEnd, sizeof(kRecordEnd) - 1);
}

void restoreDefaultSignals()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

// True for the one thread that records; any other waits (nanosleep is
// async-signal-safe) until that record is complete or a few seconds passed.
bool claimRecord()
{
    // exchange() returns the old value, so exactly one thread sees 0, however many arrive
    // together.
    if (gRecording.exchange(1) == 0)
        return true;
    // 300 steps of 10 ms give a limit of 3 seconds, so a recorder that itself gets stuck cannot
    // hold the process forever.
    const struct timespec step = {0, 10 * 1000 * 1000};
    for (int i = 0; i < 300 && !gRecorded.load(); ++i)
        nanosleep(&step, nullptr);
    return false;
}

// A field of a record read back: control bytes (a damaged file, a NUL from a
// cut write) become spaces, since the stored form cannot hold them.
QString fieldText(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return text;
}

int signalIndex(int signal)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal)
            return i;
    return -1;
}

} // namespace

extern "C" void QVSignalHandler(int signal)
{
    const int saved = errno;
    const int index = signalIndex(signal);
    const int fd = gRecordFd;
    // claimRecord() comes last because it takes the only claim and may wait; the cheaper tests
    // must first show that a record can be written at all.
    if (gInstalled && fd >= 0 && index >= 0 && claimRecord()) {
        const Prepared& head = gHead[gLaunched ? 1 : 0];
        writeAll(fd, head.text, head.length);
        writeAll(fd, gSignalReason[index].text, gSignalReason[index].length);
        writeRecordTail(fd);
        gRecorded = 1;
    }
    // Reached with or without a record: the process still ends by the original signal, so its exit
    // status stays truthful.
    gInstalled = 0;
    restoreDefaultSignals();
    errno = saved;
    // Blocked until this handler returns; then the default action ends the process.
    raise(signal);
}

void QVUncaughtExceptionHandler()
{
    const int fd = gRecordFd;
    if (gInstalled && fd >= 0 && claimRecord()) {
        gInstalled = 0;
        restoreDefaultSignals(); // the abort below is not recorded again
        const Prepared& head = gHead[gLaunched ? 1 : 0];
        writeAll(fd, head.text, head.length);
        // The byte counts are spelled out beside the literals, so a changed text needs a changed
        // number.
        writeAll(fd, "Exception Crash: ", 17);
        // Null when terminate was called with no exception in flight, for example by destroying a
        // joinable std::thread. Rethrowing is the way to reach the exception's type and its
        // message.
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& exception) {
                writeSingleLine(fd, exception.what());
            } catch (...) {
                writeAll(fd, "unknown exception", 17);
            }
        } else {
            writeAll(fd, "terminate called without an exception", 37);
        }
        writeRecordTail(fd);
        gRecorded = 1;
    }
    std::abort();
}

namespace QVCrashCapture {

bool install(const QString& recordFilePath, const QVAppEventContext& context, bool launched)
{
    // Makes a repeated install a clean replacement. Otherwise the old descriptor would leak and
    // set_terminate() would hand back our own handler as the previous one.
    uninstall();
    // Append mode keeps records that have not been read yet, and close-on-exec keeps child
    // processes from inheriting the descriptor.
    const int fd = ::open(QFile::encodeName(recordFilePath).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        QVLogWarning("crash capture off: cannot open %s: %s", qPrintable(QFileInfo(recordFilePath).fileName()),
                     std::strerror(errno));
        return false;
    }
    for (int launchedIndex = 0; launchedIndex < 2; ++launchedIndex)
        prepare(gHead[launchedIndex], std::string(kRecordStart) + "code=" + (launchedIndex ? "3" : "5") + "\nreason=");
    for (int i = 0; i < kSignalCount; ++i) {
        const char* description = strsignal(kSignals[i]);
        prepare(gSignalReason[i], std::string("Kernel Crash: ") + (description ? description : "Unknown signal")
                                      + ", Signal: " + kSignalNames[i]);
    }
    // The first newline ends the reason line the handler has just written; the closing "stack:"
    // line tells the reader that all further lines are frames.
    const std::string tail = "\napp_v=" + singleLine(context.appVersion) + "\nos_v=" + singleLine(context.OSVersion)
        + "\nlocation=" + std::to_string(context.locationType) + "\nsession=" + singleLine(context.sessionID)
        + "\nstack:\n";
    gTailLength = std::min(tail.size(), sizeof(gTail));
    tail.copy(gTail, gTailLength);
    // The first backtrace() loads its unwinder; do that now, not in a handler.
    void* warmUp[4];
    backtrace(warmUp, 4);

    stack_t alternate;
    std::memset(&alternate, 0, sizeof(alternate));
    alternate.ss_sp = gAlternateStack;
    alternate.ss_size = sizeof(gAlternateStack);
    sigaltstack(&alternate, nullptr);

    // The flags and descriptor are set before sigaction(), so the first signal delivered finds
    // everything ready.
    gLaunched = launched ? 1 : 0;
    gRecording = 0;
    gRecorded = 0;
    gRecordFd = fd;
    gInstalled = 1;
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = QVSignalHandler;
    // Without this flag the handler would run on the overflowed stack and fault again at once.
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
    gPreviousTerminate = std::set_terminate(QVUncaughtExceptionHandler);
    return true;
}

void uninstall()
{
    if (gRecordFd < 0)
        return;
    // Cleared before the descriptor is closed, so a handler entered from here on skips the record.
    gInstalled = 0;
    restoreDefaultSignals();
    std::set_terminate(gPreviousTerminate);
    gPreviousTerminate = nullptr;
    ::close(gRecordFd);
    gRecordFd = -1;
}

bool isInstalled() { return gInstalled != 0; }

void setLaunched(bool launched) { gLaunched = launched ? 1 : 0; }

QList<QVAppEvent> readPendingCrashes(const QString& recordFilePath)
{
    QList<QVAppEvent> events;
    QFile file(recordFilePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return events;
    const QByteArray bytes = file.readAll();
    // Drops the leading newline, so a marker is found whatever byte precedes it.
    const QByteArray start = QByteArray(kRecordStart).mid(1);
    qsizetype position = bytes.indexOf(start);
    while (position >= 0) {
        const qsizetype next = bytes.indexOf(start, position + start.size());
        // A record reaches to the next start marker or the end of the file; the end marker, if
        // present, shortens it. One without an end marker is thus still read.
        QByteArray record = bytes.mid(position + start.size(), next < 0 ? -1 : next - position - start.size());
        position = next;
        const qsizetype end = record.indexOf(kRecordEnd);
        if (end >= 0)
            record.truncate(end);
        QVariantMap fields;
        QStringList stack;
        bool inStack = false;
        for (const QByteArray& line : record.split('\n')) {
            if (inStack) {
                if (!line.isEmpty())
                    stack << fieldText(line);
                continue;
            }
            if (line == "stack:") {
                inStack = true;
                continue;
            }
            // Splits at the first '=' only: "session=a=b" gives the key session and the value a=b.
            // Lines without a key are skipped.
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                fields.insert(QString::fromUtf8(line.left(equals)), fieldText(line.mid(equals + 1)));
        }
        bool codeOk = false;
        const int code = fields.value(QStringLiteral("code")).toString().toInt(&codeOk);
        // A record cut before its reason is dropped. Other missing fields are tolerated and become
        // empty text, or 0 for the location.
        if (!codeOk || !fields.contains(QStringLiteral("reason")))
            continue;
        QVAppEventContext context{fields.value(QStringLiteral("app_v")).toString(),
                                  fields.value(QStringLiteral("os_v")).toString(),
                                  fields.value(QStringLiteral("location")).toString().toULongLong(),
                                  fields.value(QStringLiteral("session")).toString()};
        events << QVAppEvent(QVAppEventTypeError,
                             {{QVCodeName, code}, {QVReasonName, fields.value(QStringLiteral("reason"))}},
                             stack, std::move(context));
    }
    return events;
}

void clearPendingCrashes(const QString& recordFilePath)
{
    QFile file(recordFilePath);
    // Truncates instead of deleting: a descriptor already opened by install() keeps pointing at
    // this file and, in append mode, continues at the new end.
    if (file.exists() && !file.resize(0))
        QVLogWarning("cannot empty the crash records %s", qPrintable(QFileInfo(recordFilePath).fileName()));
}

} // namespace QVCrashCapture
