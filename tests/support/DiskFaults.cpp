/*
 * Helps tests make a folder refuse writes or run out of space on Linux. ReadOnlyFolder clears the
 * permission bits and, under root, drops CAP_DAC_OVERRIDE from the effective set. It then probes
 * by creating a file to learn whether the refusal holds, and its destructor undoes both steps.
 * FillableDisk mounts a 256 KiB tmpfs in a private mount namespace when root can mount. Otherwise
 * it falls back on a zero soft file-size limit with SIGXFSZ ignored. fill and empty switch between
 * the full and free states, and the destructor empties before unmounting or restoring the signal.
 */
#include "DiskFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Read and execute for everyone, so the folder stays listable and enterable while no one may
// create files in it; kWritable adds owner write only.
constexpr QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
    | QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions kWritable = kReadOnly | QFile::WriteOwner;

// Root ignores permission bits through CAP_DAC_OVERRIDE; switching it off in the effective set (it
// stays permitted) makes the bits count for this thread until it is switched on again.
bool setDacOverride(bool on)
{
    // Version 3 takes two data structs, one for each half of the 64 capability bits. A pid of 0
    // means the calling thread, and CAP_DAC_OVERRIDE sits in the low half, data[0].
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bit = 1u << CAP_DAC_OVERRIDE;
    // Switching on restores the bit only if it is still permitted, so a process that never had it
    // gains nothing.
    if (on)
        data[0].effective |= bit & data[0].permitted;
    else
        data[0].effective &= ~bit;
    return syscall(SYS_capset, &header, data) == 0;
}

void setFolderPermissions(const QString& path, QFile::Permissions folder, QFile::Permissions files)
{
    // Only the folder and the files directly in it change, hidden ones included; subfolders and
    // their contents are left as they are.
    QFile::setPermissions(path, folder);
    const QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        QFile::setPermissions(dir.filePath(name), files);
}

bool canCreateIn(const QString& path)
{
    // Opening for write creates the probe file; it is removed at once when that succeeds.
    QFile probe(QDir(path).filePath(QStringLiteral(".vz3-probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.remove();
    return true;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(QString path)
    : m_path(std::move(path))
{
    setFolderPermissions(m_path, kReadOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // m_droppedCaps records whether the capability was really switched off, so the destructor
    // switches it on only in that case.
    if (geteuid() == 0)
        m_droppedCaps = setDacOverride(false);
    // Active only if the probe could not create a file, so a test can skip where writes still get
    // through.
    m_active = !canCreateIn(m_path);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_droppedCaps)
        setDacOverride(true);
    // The capability comes back before the bits are reset. Files end up owner read-write and read
    // for others, whatever they were before.
    setFolderPermissions(m_path, kWritable, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

FillableDisk::FillableDisk(QString path)
    : m_path(std::move(path))
{
    // Created first so the mount point exists.
    QDir().mkpath(m_path);
    if (geteuid() == 0) {
        // A private mount namespace keeps the tmpfs out of every other process's sight.
        if (unshare(CLONE_NEWNS) == 0)
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        m_mounted = mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k")
            == 0;
    }
    if (!m_mounted)
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit must fail, not end the test
}

FillableDisk::~FillableDisk()
{
    // The filler is removed, or the size limit lifted, before the unmount or the restored SIGXFSZ
    // default.
    empty();
    if (m_mounted)
        umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    else
        std::signal(SIGXFSZ, SIG_DFL);
}

void FillableDisk::fill()
{
    if (!m_mounted) {
        // Only the soft limit drops to zero, and the hard limit is kept so empty() can raise it
        // again. With SIGXFSZ ignored, a write that would grow a file fails instead of ending the
        // process.
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        m_limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        return;
    }
    QFile filler(QDir(m_path).filePath(QStringLiteral(".filler")));
    // Unbuffered, so each write reaches the tmpfs at once and the first short write ends the loop.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray page(4096, 'x');
    while (filler.write(page) == page.size()) { }
    // Whatever is left is smaller than a page: take it byte by byte.
    while (filler.write("x", 1) == 1) { }
}

void FillableDisk::empty()
{
    if (m_mounted) {
        // Deleting the filler gives the whole tmpfs back; m_limited is never set on this path.
        QFile::remove(QDir(m_path).filePath(QStringLiteral(".filler")));
        return;
    }
    if (m_limited) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Raises the soft limit back up to the hard limit kept by fill().
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_FSIZE, &limit);
        m_limited = false;
    }
}
