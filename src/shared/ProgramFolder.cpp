#include "shared/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// Qt takes the home folder from HOME alone and, without it, puts the user's folders under "/",
// where an ordinary account can write nothing.
void settleHome()
{
    if (!qEnvironmentVariableIsEmpty("HOME"))
        return;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] == '/')
        qputenv("HOME", found->pw_dir);
}

bool canWriteIn(const QString& dir)
{
    if (!QDir().mkpath(dir))
        return false;
    // Permission bits lie for root and some file systems: only a real file proves it.
    QTemporaryFile probe(dir + QStringLiteral("/.vz3-probe-XXXXXX"));
    return probe.open();
}

} // namespace

ProgramFolder ProgramFolder::forRunningProgram()
{
    settleHome();
    return ProgramFolder(QCoreApplication::applicationDirPath(),
                         QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                         QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

ProgramFolder::ProgramFolder(QString programDir, QString userConfigHome, QString userDocuments)
    : m_programDir(std::move(programDir))
    , m_userConfigHome(std::move(userConfigHome))
    , m_userDocuments(std::move(userDocuments))
{
}

QString ProgramFolder::cfgDir() const
{
    if (!m_cfgDir.isEmpty()) {
        QDir().mkpath(m_cfgDir);
        return m_cfgDir;
    }
    const QString beside = QDir(m_programDir).filePath(QStringLiteral("CFG"));
    if (canWriteIn(beside))
        return m_cfgDir = beside;
    m_cfgDir = QDir(m_userConfigHome).filePath(QStringLiteral("vz3/CFG"));
    QDir().mkpath(m_cfgDir);
    return m_cfgDir;
}

QString ProgramFolder::cfgFile(const QString& name) const
{
    return QDir(cfgDir()).filePath(name);
}

QString ProgramFolder::defaultDataDir() const
{
    // An installed program folder belongs to root: data files written there would be lost silently.
    if (canWriteIn(m_programDir))
        return m_programDir;
    QString fallback = m_userDocuments.isEmpty() ? QDir(m_userConfigHome).filePath(QStringLiteral("vz3/Data"))
                                                 : QDir(m_userDocuments).filePath(QStringLiteral("VZ3"));
    QDir().mkpath(fallback);
    return fallback;
}

QString ProgramFolder::programFile(const QString& name) const
{
    return QDir(m_programDir).filePath(name);
}
