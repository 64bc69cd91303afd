// The PDF file on disk: written under the name given and nowhere else, a previous file replaced only
// by a whole new one, a link replaced rather than followed, and another user's link in a shared
// folder refused; a read-only file is left alone.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/core/Exception.h"
#include "platform/report/output/PdfWriter.h"
#include "platform/report/output/ReplacementFile.h"

namespace r08::report {
namespace {

Document onePage() {
    Document doc;
    doc.pages.emplace_back();
    return doc;
}

QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool isPdf(const QString &path) {
    return contents(path).startsWith("%PDF-");
}

void writeText(const QString &path, const QByteArray &text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Nothing but the expected entries: no temporary file left behind.
QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

TEST(PdfFile, ANameOfTheLongestLengthIsWrittenAndReplacedLeavingNoTemporaryFile) {
    QTemporaryDir dir;
    const QString longest = dir.filePath(QString(251, 'r') + ".pdf"); // 255 bytes
    writePdf(onePage(), longest);
    writeText(longest, "old");
    writePdf(onePage(), longest);
    EXPECT_TRUE(isPdf(longest));
    EXPECT_EQ(entries(dir.path()), QStringList{QFileInfo(longest).fileName()});
}

mode_t modeOf(const QString &path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The umask the test sets, restored afterwards.
class Umask {
public:
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }

private:
    mode_t saved_;
};

// The file being written is never open to more users than the file it replaces; after the rename it
// has the old file's permissions whatever the umask, and a new file those the umask gives.
TEST(PdfFile, TheNewFileHasThePermissionsOfTheOneItReplacesWhateverTheUmask) {
    const Umask mask(027);
    struct Case {
        mode_t existing; // 0: no file yet
        mode_t final;
    };
    for (const Case c : {Case{0600, 0600}, Case{0644, 0644}, Case{0, 0640}}) {
        QTemporaryDir dir;
        const QString name = dir.filePath("r.pdf");
        if (c.existing != 0) {
            writeText(name, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), c.existing), 0);
        }
        ReplacementFile file(name);
        ASSERT_TRUE(file.isOpen()) << file.error().toStdString();
        const QStringList temporary = QDir(dir.path()).entryList({".r08-*"}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(temporary.size(), 1);
        const mode_t writing = modeOf(dir.filePath(temporary.front()));
        EXPECT_EQ(writing & ~c.final, 0u) << std::oct << c.existing << ": written as " << writing;
        ASSERT_TRUE(file.commit()) << file.error().toStdString();
        EXPECT_EQ(modeOf(name), c.final) << std::oct << c.existing;
    }
}

// Who runs the test as the superuser writes as nobody for a while: the superuser may write any file.
class AsAnotherUserThanTheSuperuser {
public:
    explicit AsAnotherUserThanTheSuperuser(const QString &folder) {
        if (::geteuid() != 0)
            return;
        const uid_t nobody = 65534;
        active_ =
            ::chown(QFile::encodeName(folder).constData(), nobody, nobody) == 0 && ::seteuid(nobody) == 0;
    }
    ~AsAnotherUserThanTheSuperuser() {
        if (active_ && ::seteuid(0) != 0)
            std::abort(); // the rest of the tests would run as the wrong user
    }
    bool ready() const { return ::geteuid() != 0; }

private:
    bool active_ = false;
};

// A read-only report is left as it is, as any program that respects permissions would leave it.
TEST(PdfFile, AReadOnlyFileIsNotReplaced) {
    QTemporaryDir dir;
    const QString name = dir.filePath("r.pdf");
    writeText(name, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0444), 0);
    const AsAnotherUserThanTheSuperuser user(dir.path());
    ASSERT_TRUE(user.ready()) << "cannot write as another user than the superuser";
    try {
        writePdf(onePage(), name);
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const core::Exception &e) {
        EXPECT_NE(std::string(e.what()).find("r.pdf: the existing file is not writable"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(contents(name), "old");
    EXPECT_EQ(entries(dir.path()), QStringList{"r.pdf"});
}

// A link at the given name is replaced by the new file; what it pointed to is left as it was and no
// file appears where a dangling link pointed.
TEST(PdfFile, ALinkAtTheNameIsReplacedAndItsTargetLeftAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    const QString target = dir.filePath("elsewhere/target.pdf");
    writeText(target, "someone's file");
    for (const QString &link : {QStringLiteral("to-file.pdf"), QStringLiteral("dangling.pdf")}) {
        const QString pointsTo = link == "to-file.pdf" ? target : dir.filePath("elsewhere/new.pdf");
        ASSERT_TRUE(QFile::link(pointsTo, dir.filePath(link)));
        writePdf(onePage(), dir.filePath(link));
        EXPECT_FALSE(QFileInfo(dir.filePath(link)).isSymLink()) << link.toStdString();
        EXPECT_TRUE(isPdf(dir.filePath(link))) << link.toStdString();
    }
    EXPECT_EQ(contents(target), "someone's file");
    EXPECT_EQ(entries(dir.filePath("elsewhere")), QStringList{"target.pdf"});
}

// In a world-writable sticky folder anyone may plant a link: only the user's own is written over.
// Making a link that belongs to another user needs the superuser.
TEST(PdfFile, AnotherUsersLinkInASharedFolderIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making another user's link needs the superuser";
    QTemporaryDir dir;
    const QString shared = dir.filePath("shared"), target = dir.filePath("target.pdf");
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    const QByteArray sharedName = QFile::encodeName(shared);
    ASSERT_EQ(::chmod(sharedName.constData(), 01777), 0);
    writeText(target, "their file");
    const QString theirs = shared + "/theirs.pdf", mine = shared + "/mine.pdf";
    ASSERT_TRUE(QFile::link(target, theirs));
    ASSERT_TRUE(QFile::link(target, mine));
    const uid_t nobody = 65534;
    ASSERT_EQ(::lchown(QFile::encodeName(theirs).constData(), nobody, nobody), 0);
    ASSERT_EQ(::chown(sharedName.constData(), nobody, nobody), 0);

    try {
        writePdf(onePage(), theirs);
        ADD_FAILURE() << "another user's link was written over";
    } catch (const core::Exception &e) {
        EXPECT_NE(std::string(e.what()).find("a link that another user owns in a shared folder"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(QFileInfo(theirs).isSymLink());
    writePdf(onePage(), mine);
    EXPECT_TRUE(isPdf(mine));
    EXPECT_EQ(contents(target), "their file");
    EXPECT_EQ(entries(shared), (QStringList{"mine.pdf", "theirs.pdf"}));
}

} // namespace
} // namespace r08::report
