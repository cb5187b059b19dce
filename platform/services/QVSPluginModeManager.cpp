#include "services/QVSPluginModeManager.h"

#include "foundation/QVBundle.h"
#include "foundation/QVLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {

const QString kPluginMode = QStringLiteral("-QVPluginMode");
const QString kPresetPath = QStringLiteral("-QVPresetPath");
const QString kOriginalImageName = QStringLiteral("-QVPluginOriginalImageName");
const QString kProcessAutomatically = QStringLiteral("-QVShouldProcessAutomatically");
const QString kPhotoshopOwner = QStringLiteral("-QVPhotoshopPluginOwner");
const QString kElementsOwner = QStringLiteral("-QVElementsPluginOwner");
const QString kLightroomOwner = QStringLiteral("-QVLightroomPluginOwner");
const QString kStyleExtension = QStringLiteral("vstyle");

std::mutex g_sharedMutex;
QVSPluginModeManager* g_shared = nullptr;

QStringList argumentsFromProc()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    for (const QByteArray& part : file.readAll().split('\0'))
        arguments.append(QString::fromLocal8Bit(part));
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast(); // the list ends with a NUL
    return arguments;
}

QString absolutePath(const QString& path)
{
    return QDir::isAbsolutePath(path) ? path : QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// Why the file cannot be a handed image; empty when it can.
QString refusal(const QString& path, const QStringList& acceptedExtensions)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("it does not exist");
    if (!info.isFile())
        return QStringLiteral("it is not a regular file");
    if (info.suffix().isEmpty() || !acceptedExtensions.contains(info.suffix(), Qt::CaseInsensitive))
        return QStringLiteral("its type is not accepted");
    return QString();
}

} // namespace

QVSPluginModeManager::QVSPluginModeManager(const QStringList& arguments, const QStringList& acceptedExtensions)
{
    QStringList files;
    bool pluginFlag = false;
    QString presetPath;
    QString originalImageName;
    bool processAutomatically = false;
    QVPluginOwner owner = QVPluginOwner::None;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == kPluginMode) {
            pluginFlag = true;
        } else if (argument == kPresetPath || argument == kOriginalImageName) {
            if (!hasValue) {
                QVLogWarning("%s without a value", qPrintable(argument));
                continue;
            }
            const QString value = arguments[++i];
            if (argument == kPresetPath)
                presetPath = value.isEmpty() ? value : absolutePath(value);
            else
                originalImageName = value;
        } else if (argument == kProcessAutomatically) {
            processAutomatically = true;
        } else if (argument == kPhotoshopOwner) {
            owner = QVPluginOwner::Photoshop;
        } else if (argument == kElementsOwner) {
            owner = QVPluginOwner::Elements;
        } else if (argument == kLightroomOwner) {
            owner = QVPluginOwner::Lightroom;
        } else if (argument.startsWith(QLatin1Char('-')) || argument.isEmpty()) {
            QVLogDebug("argument %s ignored", qPrintable(argument));
        } else {
            files.append(absolutePath(argument));
        }
    }
    if (!pluginFlag)
        return;

    for (const QString& file : files) {
        const QString why = refusal(file, acceptedExtensions);
        if (!why.isEmpty()) {
            QVLogError("not entering plug-in mode: the handed file %s is refused because %s", qPrintable(file),
                       qPrintable(why));
            return;
        }
    }
    m_pluginMode = true;
    m_photoCollection = files;
    m_presetPath = presetPath;
    m_originalImageName = originalImageName;
    m_shouldProcessAutomatically = processAutomatically;
    m_owner = owner;
}

QMap<QString, QString> QVSPluginModeManager::pathsForSave() const
{
    QMap<QString, QString> paths;
    if (m_photoCollection.size() > 1)
        for (const QString& file : m_photoCollection)
            paths.insert(file, file);
    return paths;
}

QStringList QVSPluginModeManager::acceptedImageExtensions()
{
    QStringList extensions = QVBundle::mainBundle().acceptedFileExtensions();
    extensions.removeAll(kStyleExtension);
    return extensions;
}

void QVSPluginModeManager::configureWithArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; argv && i < argc; ++i)
        if (argv[i])
            arguments.append(QString::fromLocal8Bit(argv[i]));
    configureWithArguments(arguments);
}

void QVSPluginModeManager::configureWithArguments(const QStringList& arguments)
{
    std::lock_guard lock(g_sharedMutex);
    if (g_shared) {
        // References to the first manager are out; it must stay as it is.
        QVLogWarning("plug-in mode already configured; new arguments ignored");
        return;
    }
    g_shared = new QVSPluginModeManager(arguments, acceptedImageExtensions());
}

QVSPluginModeManager& QVSPluginModeManager::sharedManager()
{
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared)
        g_shared = new QVSPluginModeManager(argumentsFromProc(), acceptedImageExtensions());
    return *g_shared;
}

void QVSPluginModeManager::applyPluginMode()
{
    Outcome expected = Outcome::Running;
    if (!m_outcome.compare_exchange_strong(expected, Outcome::Applied))
        QVLogWarning("plug-in mode already ended");
}

void QVSPluginModeManager::cancelPluginMode()
{
    Outcome expected = Outcome::Running;
    if (!m_outcome.compare_exchange_strong(expected, Outcome::Cancelled))
        QVLogWarning("plug-in mode already ended");
}
