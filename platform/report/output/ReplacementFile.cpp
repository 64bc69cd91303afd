#include "platform/report/output/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace r08::report {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray folderOf(const QByteArray &name) {
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : name.left(slash);
}

// A link in a world-writable sticky folder is anyone's to plant: only the user's own is written over.
bool plantedByAnotherUser(const QByteArray &name, const struct stat &link) {
    struct stat folder {};
    if (::stat(folderOf(name).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && link.st_uid != ::geteuid();
}

} // namespace

ReplacementFile::ReplacementFile(const QString &fileName) : finalName_(QFile::encodeName(fileName)) {
    struct stat existing {};
    const bool exists = ::lstat(finalName_.constData(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        fail(systemError(errno));
        return;
    }
    if (exists && S_ISLNK(existing.st_mode) && plantedByAnotherUser(finalName_, existing)) {
        fail(QStringLiteral("a link that another user owns in a shared folder"));
        return;
    }
    if (exists && !S_ISLNK(existing.st_mode) && !S_ISREG(existing.st_mode)) {
        fail(QStringLiteral("not a regular file"));
        return;
    }
    const bool replacesFile = exists && S_ISREG(existing.st_mode);
    // A file the user may not write is not replaced behind its permissions.
    if (replacesFile && ::faccessat(AT_FDCWD, finalName_.constData(), W_OK, AT_EACCESS) != 0) {
        fail(QStringLiteral("the existing file is not writable"));
        return;
    }
    // A short name of its own, so that it fits wherever the final name fits; created with the
    // permissions of the file it replaces (never wider for a moment, so no one else can open it
    // meanwhile), or those the user's umask gives a new file.
    const mode_t mode = replacesFile ? (existing.st_mode & 0777) : 0666;
    const QByteArray folder = folderOf(finalName_);
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        QByteArray name = ".r08-";
        for (int i = 0; i < 6; ++i)
            name += letters[random() % (sizeof letters - 1)];
        temporaryName_ = folder + "/" + name;
        fd = ::open(temporaryName_.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        temporaryName_.clear();
        fail(systemError(error));
        return;
    }
    if (replacesFile) // the umask may have narrowed the replaced file's permissions
        ::fchmod(fd, mode);
    if (!file_.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(file_.errorString());
    }
}

ReplacementFile::~ReplacementFile() {
    if (!committed_ && !temporaryName_.isEmpty()) {
        file_.close();
        ::unlink(temporaryName_.constData());
    }
}

bool ReplacementFile::fail(const QString &reason) {
    error_ = reason;
    return false;
}

bool ReplacementFile::commit() {
    if (!file_.isOpen())
        return false;
    if (!file_.flush() || file_.error() != QFileDevice::NoError)
        return fail(file_.errorString());
    if (::fsync(file_.handle()) != 0)
        return fail(systemError(errno));
    file_.close();
    if (::rename(temporaryName_.constData(), finalName_.constData()) != 0)
        return fail(systemError(errno));
    committed_ = true;
    return true;
}

} // namespace r08::report
