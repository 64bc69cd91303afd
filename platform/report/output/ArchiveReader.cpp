/*
 * Turns the bytes of an archive file back into a Document and its fonts, and throws an
 * ArchiveError for anything damaged. decodeArchive walks the section headers once. It checks each
 * section's sizes and CRC, inflates deflated payloads and keeps a view of each known section by
 * its tag. Only then are the sections parsed: PICT before DOCU, because page operations name
 * pictures by index, and OUTL after DOCU, because outline nodes are checked against the page
 * count. Every reader function takes its values from a Cursor, which throws on reading past its
 * section, and checks each value's range as it reads it.
 */
#include <algorithm>
#include <cmath>
#include <list>
#include <map>

#include <QFile>
#include <QImage>

#include "platform/report/output/ArchiveFormat.h"

namespace r08::report {

namespace {

using archive::Cursor;

// Positions and sizes, in millimetres: finite and within any sheet a report may have, so that a
// crafted file cannot hand the painter values it chokes on.
constexpr double kLargestMm = 100000;

// Every coordinate, size and line width passes through here. A NaN, an infinity or 150000 fails,
// while anything from -100000 to 100000 is accepted, negatives included.
double mm(Cursor &c) {
    const double v = c.f64();
    if (!std::isfinite(v) || std::fabs(v) > kLargestMm)
        c.fail("a position or size is out of range");
    return v;
}

QRectF rect(Cursor &c) {
    // Separate declarations fix the read order x, y, w, h. Read as arguments of the QRectF
    // constructor, the four reads would happen in an unspecified order.
    const double x = mm(c), y = mm(c), w = mm(c), h = mm(c);
    return QRectF(x, y, w, h);
}

QPointF point(Cursor &c) {
    const double x = mm(c), y = mm(c);
    return QPointF(x, y);
}

// A flag byte comes first, and the ARGB value follows only when the flag is 1. A flag of 0 stands
// for no colour and takes one byte.
std::optional<QColor> optionalColor(Cursor &c) {
    if (!c.flag())
        return std::nullopt;
    return QColor::fromRgba(c.u32());
}

// A count, then that many items each at least `minimum` bytes long.
template <typename Read> auto list(Cursor &c, std::size_t minimum, Read readOne) {
    // count refuses a claim that the remaining bytes cannot hold before anything is allocated.
    // With 100 bytes left and a minimum of 12, at most 8 items are accepted.
    std::vector<decltype(readOne(c))> out;
    const std::size_t n = c.count(minimum);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(readOne(c));
    return out;
}

// The stored byte is the enumerator's underlying value, and anything from 0 up to `last` is
// accepted, so `last` has to be the enum's highest enumerator.
template <typename E> E enumValue(Cursor &c, E last) {
    const std::uint8_t v = c.u8();
    if (v > static_cast<std::uint8_t>(last))
        c.fail("an unknown setting");
    return static_cast<E>(v);
}

// A picture is its width, its height, then raw ARGB32 pixels at four bytes each with rows back to
// back, so a 2 by 3 picture needs exactly 24 bytes. Sides above 32768 fail before any allocation.
// A picture with a zero side and no bytes comes back as a null QImage.
QImage picture(Cursor &c) {
    constexpr std::uint32_t kLargestSide = 32768;
    const std::uint32_t width = c.u32();
    const std::uint32_t height = c.u32();
    const QByteArrayView pixels = c.blob();
    if (width > kLargestSide || height > kLargestSide ||
        static_cast<std::uint64_t>(width) * height * 4 != static_cast<std::uint64_t>(pixels.size()))
        c.fail("a picture's size does not match its pixels");
    QImage image;
    if (width > 0 && height > 0) {
        image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
        // QImage gives a null image when it cannot allocate, and that is reported instead of
        // writing into it.
        if (image.isNull())
            c.fail("a picture is too large");
        // Each row is written through scanLine, the image's own row address. The source rows lie
        // exactly width*4 bytes apart.
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(image.scanLine(y), pixels.data() + static_cast<qsizetype>(y) * width * 4, width * 4);
    }
    return image;
}

DrawOp op(Cursor &c, const std::vector<QImage> &images) {
    // The first byte picks the operation: 1 text, 2 rectangle, 3 line, 4 picture. The fields that
    // follow must be read in exactly the order ArchiveWriter's op writes them.
    const std::uint8_t kind = c.u8();
    switch (kind) {
    case 1: {
        TextOp t;
        t.object = c.str();
        t.box = rect(c);
        t.text = c.str();
        t.font.name = c.str();
        t.font.size = c.f64();
        // Font sizes are in points and must lie above 0 and at most 1000.
        if (!std::isfinite(t.font.size) || t.font.size <= 0 || t.font.size > 1000)
            c.fail("a font size is out of range");
        t.font.bold = c.flag();
        t.font.italic = c.flag();
        t.font.color = QColor::fromRgba(c.u32());
        t.alignment = enumValue(c, Alignment::Right);
        t.wrap = enumValue(c, WrapMode::Character);
        return t;
    }
    case 2: {
        RectOp r;
        r.object = c.str();
        r.box = rect(c);
        r.fill = optionalColor(c);
        r.borderColor = optionalColor(c);
        r.borderWidth = mm(c);
        return r;
    }
    case 3: {
        LineOp l;
        l.object = c.str();
        l.from = point(c);
        l.to = point(c);
        l.width = mm(c);
        l.color = QColor::fromRgba(c.u32());
        return l;
    }
    case 4: {
        ImageOp i;
        i.object = c.str();
        i.box = rect(c);
        i.target = rect(c);
        const std::uint32_t index = c.u32();
        // The index is looked up in the PICT table read earlier, so an archive without PICT cannot
        // hold a picture operation.
        if (index >= images.size())
            c.fail("a page names a picture the archive does not hold");
        i.image = images[index];
        return i;
    }
    default:
        // fail never returns, so no value is needed after the switch.
        c.fail("an unknown kind of drawing");
    }
}

Document document(Cursor &c, const std::vector<QImage> &images) {
    Document doc;
    PageSetup &setup = doc.pageSetup;
    setup.paperName = c.str();
    setup.paperWidth = mm(c);
    setup.paperHeight = mm(c);
    setup.orientation = enumValue(c, Orientation::Landscape);
    setup.margins.left = mm(c);
    setup.margins.top = mm(c);
    setup.margins.right = mm(c);
    setup.margins.bottom = mm(c);
    // The paper must have a positive width and height, while the margins only need to lie within
    // mm's range.
    if (setup.paperWidth <= 0 || setup.paperHeight <= 0)
        c.fail("the paper has no size");
    // Each page starts with a four-byte operation count, and each operation with a one-byte kind;
    // these are the minimums that count checks against.
    doc.pages =
        list(c, 4, [&](Cursor &pc) { return Page{list(pc, 1, [&](Cursor &oc) { return op(oc, images); })}; });
    return doc;
}

std::vector<PrintedValue> values(Cursor &c) {
    // The minimum size of a value is a field length of 4, a kind of 1, a number of 8 and a text
    // length of 4.
    return list(c, 4 + 1 + 8 + 4, [](Cursor &vc) {
        PrintedValue v;
        v.field = vc.str();
        v.kind = enumValue(vc, PrintedValue::Kind::Text);
        v.number = vc.f64();
        if (!std::isfinite(v.number)) // no printed value is; a sheet could not hold it
            vc.fail("a data value is not a finite number");
        v.text = vc.str();
        return v;
    });
}

std::vector<PrintedRow> rows(Cursor &c) {
    // The minimum size of a row is the body length, the summary flag and the two value counts.
    return list(c, 4 + 1 + 4 + 4, [](Cursor &rc) {
        PrintedRow row;
        row.body = rc.str();
        row.inSummary = rc.flag();
        row.context = values(rc);
        row.values = values(rc);
        return row;
    });
}

std::vector<ArchiveFont> fonts(Cursor &c) {
    return list(c, 4 + 1 + 1 + 4, [](Cursor &fc) {
        ArchiveFont font;
        font.family = fc.str();
        font.bold = fc.flag();
        font.italic = fc.flag();
        font.data = fc.blob().toByteArray();
        return font;
    });
}

// The outline's nodes, each on a page of the document, nested no deeper than the format allows (a
// damaged file must not take the reader down a recursion without end).
std::vector<OutlineNode> outlineNodes(Cursor &c, std::size_t pages, std::size_t depth) {
    // depth is 0 for the top level. A node at depth 32 fails when its children's list is reached,
    // even an empty one, so nodes nest at most 32 levels.
    if (depth > archive::kDeepestOutline)
        c.fail("the outline nests too deep");
    return list(c, 4 + 4 + 4, [&](Cursor &nc) {
        OutlineNode node;
        node.caption = nc.str();
        const std::uint32_t page = nc.u32();
        // page is a 0-based index into doc.pages, so with 5 pages a node may name page 0 to 4.
        if (page >= pages)
            nc.fail("an outline node points past the last page");
        node.page = static_cast<int>(page);
        node.children = outlineNodes(nc, pages, depth + 1);
        return node;
    });
}

void outline(Cursor &c, Document &doc) {
    OutlineSettings &o = doc.outlineSettings;
    for (bool *flag :
         {&o.enabled, &o.visible, &o.pageNodes, &o.thumbnails, &o.thumbnailsVisible, &o.textSearch})
        *flag = c.flag();
    doc.info.title = c.str();
    doc.info.subject = c.str();
    doc.info.author = c.str();
    doc.outline = outlineNodes(c, doc.pages.size(), 0);
}

// Runs `read` over a whole section, which must use every byte of it.
template <typename Read> auto whole(QByteArrayView payload, const char *what, Read read) {
    // Each section gets its own Cursor, whose `what` names the section in any error message.
    Cursor c(payload, what);
    auto out = read(c);
    if (!c.atEnd())
        c.fail("bytes follow the end of a section");
    return out;
}

} // namespace

Archive decodeArchive(QByteArrayView bytes) {
    // The magic, the format version and the flags, 12 bytes in all, must be present before
    // anything is read.
    if (bytes.size() < static_cast<qsizetype>(sizeof archive::kMagic) + 4 ||
        std::memcmp(bytes.data(), archive::kMagic, sizeof archive::kMagic) != 0)
        throw ArchiveError("The file is not a report archive");
    Cursor file(bytes.sliced(sizeof archive::kMagic), "file header");
    const std::uint16_t version = file.u16();
    if (version > archive::kFormatVersion)
        throw ArchiveError("The report archive was written by a newer version of the program (format " +
                           std::to_string(version) + "; this one reads format " +
                           std::to_string(archive::kFormatVersion) + ")");
    // Version 0 is refused as damage rather than as a newer format.
    if (version == 0)
        file.fail("format 0");
    file.u16(); // flags: none defined yet

    std::map<std::string, QByteArrayView> sections;
    // A std::list never moves its elements, so the views kept in `sections` for inflated payloads
    // stay on live buffers while more are added.
    std::list<QByteArray> inflated; // what the views of deflated sections see
    for (;;) {
        // A file that runs out before an END header is damaged; END is the only way out of this
        // loop.
        if (file.left() < archive::kSectionHeader)
            file.fail("it ends before its last section");
        const QByteArrayView tagBytes = file.bytes(4);
        const std::string tag(tagBytes.data(), 4);
        const std::uint16_t sectionVersion = file.u16();
        const std::uint8_t encoding = file.u8();
        const std::uint64_t length = file.u64();
        const std::uint64_t plainLength = file.u64();
        const std::uint32_t crc = file.u32();
        if (length > file.left())
            file.fail("section '" + tag + "' runs past the end of the file");
        const QByteArrayView stored = file.bytes(static_cast<std::size_t>(length));
        // Sizes are checked before any allocation. A stored section must claim equal sizes. A
        // deflated one may claim at most 1100 times its stored bytes and at most 1 GiB, so 10
        // stored bytes claiming 20000 plain ones fail.
        if (encoding > 1 || (encoding == 0 && plainLength != length) ||
            (encoding == 1 &&
             (plainLength > length * archive::kLargestInflation || plainLength > archive::kLargestSection)))
            file.fail("section '" + tag + "' has an impossible size");
        QByteArrayView payload = stored;
        if (encoding == 1) {
            // The buffer is sized from the checked plain length, and uncompress must fill it
            // exactly: a shorter result fails just as an error does.
            QByteArray &plain = inflated.emplace_back(static_cast<qsizetype>(plainLength), Qt::Uninitialized);
            uLongf plainSize = static_cast<uLongf>(plainLength);
            if (uncompress(reinterpret_cast<Bytef *>(plain.data()), &plainSize,
                           reinterpret_cast<const Bytef *>(stored.data()),
                           static_cast<uLong>(stored.size())) != Z_OK ||
                plainSize != plainLength)
                file.fail("section '" + tag + "' does not inflate");
            payload = plain;
        }
        // The CRC covers the plain payload and is checked for every section, END and unknown tags
        // included.
        if (archive::checksum(payload) != crc)
            file.fail("section '" + tag + "' fails its checksum");
        // Only the end of the file may follow END.
        if (tag == "END ")
            break;
        static const char *const known[] = {"PICT", "DOCU", "FONT", "ROWS", "OUTL"};
        if (std::find_if(std::begin(known), std::end(known), [&](const char *k) { return tag == k; }) ==
            std::end(known))
            continue; // a newer writer's section this reader may do without (the outline, say)
        // This check comes after the unknown-tag skip, so only known sections are refused for a
        // newer version; version 0 is refused the same way.
        if (sectionVersion == 0 || sectionVersion > archive::kSectionVersion)
            throw ArchiveError("The report archive's section '" + tag +
                               "' was written by a newer version of the program");
        // Each known tag may appear only once.
        if (!sections.emplace(tag, payload).second)
            file.fail("section '" + tag + "' appears twice");
    }
    if (!file.atEnd())
        file.fail("bytes follow its last section");
    if (!sections.count("DOCU"))
        file.fail("it holds no pages");

    Archive out;
    // PICT is parsed before DOCU because picture operations index into it; with no PICT the table
    // is empty.
    const std::vector<QImage> images =
        sections.count("PICT")
            ? whole(sections["PICT"], "pictures", [](Cursor &c) { return list(c, 12, picture); })
            : std::vector<QImage>{};
    out.document = whole(sections["DOCU"], "pages", [&](Cursor &c) { return document(c, images); });
    if (sections.count("FONT"))
        out.fonts = whole(sections["FONT"], "fonts", fonts);
    // ROWS is read after DOCU, whose Document it fills.
    if (sections.count("ROWS"))
        out.document.rows = whole(sections["ROWS"], "data rows", rows);
    if (sections.count("OUTL")) // an archive without it shows no outline
        whole(sections["OUTL"], "outline", [&](Cursor &c) {
            outline(c, out.document);
            return 0;
        });
    return out;
}

Document readArchive(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw core::Exception("Cannot read the archive file " + fileName.toStdString() + ": " +
                              file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // readAll's result alone cannot tell an empty file from a failed read, so the device's error
    // is checked too.
    if (file.error() != QFileDevice::NoError)
        throw core::Exception("Cannot read the archive file " + fileName.toStdString() + ": " +
                              file.errorString().toStdString());
    Archive archive = decodeArchive(bytes);
    // Fonts are installed only once the whole archive has decoded, so a damaged file installs
    // none.
    installFonts(archive.fonts);
    return std::move(archive.document);
}

} // namespace r08::report
