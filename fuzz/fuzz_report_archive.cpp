// Report archives as `r08 report open` and the preview read them from a file.

#include <cstdint>

#include <QByteArray>

#include "fuzz/FuzzSupport.h"
#include "platform/report/output/ArchiveFormat.h"
#include "platform/report/output/ReportArchive.h"

using namespace r08;
using report::archive::appendHeader;
using report::archive::appendSection;
using report::archive::Sink;

namespace {

// The first byte chooses how the rest is read: as a whole file, or as the payload of one section
// wrapped in a sound file (header, checksum, end), so that mutations reach the section readers
// rather than stopping at the checksum.
QByteArray archiveOf(const std::uint8_t *data, std::size_t size) {
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] % 4 == 0)
        return rest;
    // A page set-up and no pages: sound pages for the sections that need them.
    Sink pages;
    pages.str("A4");
    for (double v : {210.0, 297.0})
        pages.f64(v);
    pages.u8(0);
    for (int i = 0; i < 4; ++i)
        pages.f64(6.35);
    pages.u32(0);
    Sink file;
    appendHeader(file);
    switch (data[0] % 4) {
    case 1:
        appendSection(file, "DOCU", rest, false);
        break;
    case 2: // pictures, then pages that may name them
        appendSection(file, "PICT", rest, false);
        appendSection(file, "DOCU", pages.bytes, false);
        break;
    default:
        appendSection(file, "DOCU", pages.bytes, false);
        appendSection(file, (data[0] / 4) % 2 ? "ROWS" : "FONT", rest, false);
        break;
    }
    appendSection(file, "END ", {}, false);
    return file.bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes = archiveOf(data, size);
    fuzz::refusedCleanly([&] {
        const report::Archive archive = report::decodeArchive(bytes);
        // What was read writes out and reads back as the same archive.
        const QByteArray again = report::encodeArchive(archive.document, archive.fonts);
        const report::Archive back = report::decodeArchive(again);
        R08_CHECK(report::encodeArchive(back.document, back.fonts) == again, "a second round trip differs");
        R08_CHECK(back.document.rows == archive.document.rows, "the data rows differ");
    });
    return 0;
}
