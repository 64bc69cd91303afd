/*
 * Turns a Document and its fonts into the archive layout that ArchiveReader decodes. encodeArchive
 * fills one Sink per section payload, then appendHeader and appendSection frame them in the order
 * PICT, DOCU, FONT, ROWS, OUTL, END. Pictures are collected into a Pictures table while the page
 * operations are written, so the PICT payload is built after DOCU's even though it comes first in
 * the file. Each field is written with the order and width that the reader reads it with, and
 * booleans go out as single 0 or 1 bytes.
 */
#include <map>

#include <QImage>

#include "platform/report/output/ArchiveFormat.h"
#include "platform/report/output/ReplacementFile.h"

namespace r08::report {

namespace {

using archive::Sink;

void rect(Sink &s, const QRectF &r) {
    s.f64(r.x());
    s.f64(r.y());
    s.f64(r.width());
    s.f64(r.height());
}

void point(Sink &s, const QPointF &p) {
    s.f64(p.x());
    s.f64(p.y());
}

// A presence byte comes first, and the ARGB value follows only when there is a colour.
void color(Sink &s, const std::optional<QColor> &c) {
    s.u8(c ? 1 : 0);
    if (c)
        s.u32(c->rgba());
}

// The pictures of the document, each once, by the image data they share.
class Pictures {
public:
    // Copies of the same image data share a QImage::cacheKey, so a logo drawn on every page gets
    // one index. Indices are handed out 0, 1, 2 in order of first appearance.
    std::uint32_t index(const QImage &image) {
        const auto [it, added] =
            byKey_.try_emplace(image.cacheKey(), static_cast<std::uint32_t>(images_.size()));
        if (added)
            images_.push_back(image);
        return it->second;
    }

    void write(Sink &s) const {
        s.u32(static_cast<std::uint32_t>(images_.size()));
        for (const QImage &original : images_) {
            // Each picture is written as ARGB32, four bytes a pixel, so a 10 by 2 picture takes 80
            // bytes.
            const QImage image = original.convertToFormat(QImage::Format_ARGB32);
            s.u32(static_cast<std::uint32_t>(image.width()));
            s.u32(static_cast<std::uint32_t>(image.height()));
            QByteArray pixels;
            pixels.reserve(static_cast<qsizetype>(image.width()) * image.height() * 4);
            // Only width*4 bytes of each row are taken, so the blob is exactly width*height*4
            // bytes long, as the reader requires.
            for (int y = 0; y < image.height(); ++y)
                pixels.append(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4);
            s.blob(pixels);
        }
    }

private:
    std::map<qint64, std::uint32_t> byKey_;
    std::vector<QImage> images_;
};

// The kind bytes 1 to 4 are those the reader's op expects, and the picture is replaced by its
// index in the Pictures table.
void op(Sink &s, const DrawOp &drawOp, Pictures &pictures) {
    if (const auto *t = std::get_if<TextOp>(&drawOp)) {
        s.u8(1);
        s.str(t->object);
        rect(s, t->box);
        s.str(t->text);
        s.str(t->font.name);
        s.f64(t->font.size);
        s.u8(t->font.bold);
        s.u8(t->font.italic);
        s.u32(t->font.color.rgba());
        // Enums are stored as their underlying value in one byte; the reader refuses any value
        // above the enum's last enumerator.
        s.u8(static_cast<std::uint8_t>(t->alignment));
        s.u8(static_cast<std::uint8_t>(t->wrap));
    } else if (const auto *r = std::get_if<RectOp>(&drawOp)) {
        s.u8(2);
        s.str(r->object);
        rect(s, r->box);
        color(s, r->fill);
        color(s, r->borderColor);
        s.f64(r->borderWidth);
    } else if (const auto *l = std::get_if<LineOp>(&drawOp)) {
        s.u8(3);
        s.str(l->object);
        point(s, l->from);
        point(s, l->to);
        s.f64(l->width);
        s.u32(l->color.rgba());
    } else if (const auto *i = std::get_if<ImageOp>(&drawOp)) {
        s.u8(4);
        s.str(i->object);
        rect(s, i->box);
        rect(s, i->target);
        s.u32(pictures.index(i->image));
    }
}

void values(Sink &s, const std::vector<PrintedValue> &list) {
    s.u32(static_cast<std::uint32_t>(list.size()));
    for (const PrintedValue &v : list) {
        s.str(v.field);
        s.u8(static_cast<std::uint8_t>(v.kind));
        s.f64(v.number);
        s.str(v.text);
    }
}

// Nodes are written depth-first: a node's caption and page, then its children's count and nodes.
// The reader follows this nesting with its depth limit.
void outlineNodes(Sink &s, const std::vector<OutlineNode> &nodes) {
    s.u32(static_cast<std::uint32_t>(nodes.size()));
    for (const OutlineNode &node : nodes) {
        s.str(node.caption);
        s.u32(static_cast<std::uint32_t>(node.page));
        outlineNodes(s, node.children);
    }
}

void outline(Sink &s, const Document &doc) {
    const OutlineSettings &o = doc.outlineSettings;
    for (bool flag : {o.enabled, o.visible, o.pageNodes, o.thumbnails, o.thumbnailsVisible, o.textSearch})
        s.u8(flag);
    s.str(doc.info.title);
    s.str(doc.info.subject);
    s.str(doc.info.author);
    outlineNodes(s, doc.outline);
}

} // namespace

QByteArray encodeArchive(const Document &doc, const std::vector<ArchiveFont> &archiveFonts) {
    Pictures pictures;
    Sink pages;
    const PageSetup &setup = doc.pageSetup;
    pages.str(setup.paperName);
    pages.f64(setup.paperWidth);
    pages.f64(setup.paperHeight);
    pages.u8(static_cast<std::uint8_t>(setup.orientation));
    for (double m : {setup.margins.left, setup.margins.top, setup.margins.right, setup.margins.bottom})
        pages.f64(m);
    // The page count comes first, then each page's operation count and operations; pictures are
    // registered as they are met.
    pages.u32(static_cast<std::uint32_t>(doc.pages.size()));
    for (const Page &page : doc.pages) {
        pages.u32(static_cast<std::uint32_t>(page.ops.size()));
        for (const DrawOp &drawOp : page.ops)
            op(pages, drawOp, pictures);
    }

    Sink pictureTable;
    // The table is written only after every page, once it holds each picture that the pages use.
    pictures.write(pictureTable);

    Sink fonts;
    fonts.u32(static_cast<std::uint32_t>(archiveFonts.size()));
    for (const ArchiveFont &font : archiveFonts) {
        fonts.str(font.family);
        fonts.u8(font.bold);
        fonts.u8(font.italic);
        fonts.blob(font.data);
    }

    Sink rows;
    rows.u32(static_cast<std::uint32_t>(doc.rows.size()));
    for (const PrintedRow &row : doc.rows) {
        rows.str(row.body);
        rows.u8(row.inSummary);
        values(rows, row.context);
        values(rows, row.values);
    }

    Sink outlineSection;
    outline(outlineSection, doc);

    // Deflated: the pages are repetitive drawing operations.
    Sink file;
    archive::appendHeader(file);
    archive::appendSection(file, "PICT", pictureTable.bytes);
    archive::appendSection(file, "DOCU", pages.bytes);
    archive::appendSection(file, "FONT", fonts.bytes);
    archive::appendSection(file, "ROWS", rows.bytes);
    archive::appendSection(file, "OUTL", outlineSection.bytes);
    // END is empty; the reader stops at it and requires the file to end there.
    archive::appendSection(file, "END ", {});
    return file.bytes;
}

void writeArchive(const Document &document, const QString &fileName) {
    const auto cannotWrite = [&](const QString &reason) {
        throw core::Exception("Cannot write the archive file " + fileName.toStdString() + ": " +
                              reason.toStdString());
    };
    // The whole file is encoded in memory before the output file is opened.
    const QByteArray bytes = encodeArchive(document, documentFonts(document));
    ReplacementFile file(fileName);
    // cannotWrite throws, so a failed step ends the write before the next one runs.
    if (!file.isOpen())
        cannotWrite(file.error());
    // A short write counts as a failure too.
    if (file.device().write(bytes) != bytes.size())
        cannotWrite(file.device().errorString());
    if (!file.commit())
        cannotWrite(file.error());
}

} // namespace r08::report
