#pragma once

#include <string>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "platform/core/Exception.h"
#include "platform/report/layout/Document.h"

namespace r08::report {

// A generated report kept in a file of its own: the pages as drawn, the pictures, the font files
// the texts are drawn with and the printed data rows, so that it shows, prints and exports again
// exactly as it was generated, without the database. The layout of the bytes is in ArchiveFormat.h.

// A font file the document's texts are drawn with, under the installed family it provides.
struct ArchiveFont {
    std::string family;
    bool bold = false;
    bool italic = false;
    QByteArray data;

    bool operator==(const ArchiveFont &) const = default;
};

struct Archive {
    Document document;
    std::vector<ArchiveFont> fonts;
};

// A file that is not an archive, is damaged or was written by a newer version; the message says which.
class ArchiveError : public core::Exception {
public:
    using core::Exception::Exception;
};

// The bytes of an archive, and back. decodeArchive checks every length and count against the bytes
// there are and every section against its checksum before it uses it; it throws ArchiveError and
// never reads past the end.
QByteArray encodeArchive(const Document &document, const std::vector<ArchiveFont> &fonts);
Archive decodeArchive(QByteArrayView bytes);

// The font files of the faces `document`'s texts use (the fallback faces too when a text needs
// them), as fontconfig finds them; a face it cannot find is left out (the reader then draws with
// what it has).
std::vector<ArchiveFont> documentFonts(const Document &document);
// Makes the archive's fonts whose family is not installed available to this process, so that its
// texts measure and draw as they did where it was written.
void installFonts(const std::vector<ArchiveFont> &fonts);

// Writes `document` with its fonts under `fileName` through a ReplacementFile; throws
// core::Exception when the file cannot be written.
void writeArchive(const Document &document, const QString &fileName);
// Reads an archive file and installs its fonts; throws ArchiveError for a file that is not a sound
// archive, core::Exception when it cannot be read.
Document readArchive(const QString &fileName);

} // namespace r08::report
