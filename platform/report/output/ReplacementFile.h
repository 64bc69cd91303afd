#pragma once

#include <QFile>
#include <QString>

namespace r08::report {

// A new file written under a short temporary name in the folder of the name the user gave, and renamed
// over that name only when every byte reached the disk: a failed or interrupted write leaves neither a
// broken file nor a lost previous one, and a final name of the longest length the folder allows can be
// replaced as often as it was first written.
//
// The name is replaced, never followed: a symbolic link there is replaced by the new file and its
// target is left alone, so a link, dangling or not, never makes the file appear in another folder.
// A link in a shared folder (world-writable and sticky, like /tmp) that belongs to another user is
// refused, as the kernel refuses to follow one there; a device or folder of that name is refused, and so
// is a file the user may not write.
class ReplacementFile {
public:
    // Opens the temporary file; `error()` says why when `isOpen()` is false.
    explicit ReplacementFile(const QString &fileName);
    ~ReplacementFile(); // removes the temporary file unless committed
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    bool isOpen() const { return file_.isOpen(); }
    // Open for reading too: a writer may read back what it wrote (the PDF's outline is worked out
    // from the file's own bytes).
    QFile &device() { return file_; }
    // Flushes to the disk and renames the temporary file over the given name; false, with `error()`,
    // when any of it failed (the temporary file is then removed).
    bool commit();
    QString error() const { return error_; }

private:
    bool fail(const QString &reason);

    QByteArray finalName_;
    QByteArray temporaryName_;
    QFile file_;
    QString error_;
    bool committed_ = false;
};

} // namespace r08::report
