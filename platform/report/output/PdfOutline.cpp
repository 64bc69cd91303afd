#include "platform/report/output/PdfOutline.h"

#include <map>

#include <QRegularExpression>
#include <QString>

#include "platform/core/Exception.h"

namespace r08::report {

namespace {

[[noreturn]] void unreadable(const std::string &why) {
    throw core::Exception("Cannot add the outline to the PDF file: " + why);
}

// What the update needs of the file: where its objects are and what its last trailer says.
class PdfFile {
public:
    explicit PdfFile(const QByteArray &pdf) : pdf_(pdf) {
        const qsizetype at = pdf.lastIndexOf("startxref");
        if (at < 0)
            unreadable("no startxref");
        bool ok = false;
        xrefOffset_ = pdf.mid(at + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok)
            unreadable("no cross-reference table where startxref points");
        // The last section first; an earlier update's sections through /Prev, the newer entry winning.
        trailer_ = readXref(xrefOffset_);
        QByteArray trailer = trailer_;
        for (int sections = 1;; ++sections) {
            const QRegularExpressionMatch prev =
                QRegularExpression(R"(/Prev\s+(\d+))").match(QString::fromLatin1(trailer));
            if (!prev.hasMatch())
                break;
            if (sections > 1000)
                unreadable("too many cross-reference sections");
            trailer = readXref(prev.captured(1).toLongLong());
        }
    }

    qint64 xrefOffset() const { return xrefOffset_; }
    const QByteArray &trailer() const { return trailer_; }

    // The dictionary of object `number` without its "<<" and ">>".
    QByteArray dictionary(int number) const {
        const auto it = offsets_.find(number);
        if (it == offsets_.end() || it->second < 0 || it->second >= pdf_.size())
            unreadable("object " + std::to_string(number) + " is not in the cross-reference table");
        const qsizetype end = pdf_.indexOf("endobj", it->second);
        const QByteArray object = pdf_.mid(it->second, end < 0 ? -1 : end - it->second);
        const qsizetype open = object.indexOf("<<"), close = object.lastIndexOf(">>");
        if (!object.startsWith(QByteArray::number(number) + " 0 obj") || open < 0 || close < open)
            unreadable("object " + std::to_string(number) + " is not a dictionary");
        return object.mid(open + 2, close - open - 2);
    }

    // The page objects in order, from the page tree under `pages`.
    void collectPages(int pages, std::vector<int> &out, int depth = 0) const {
        if (depth > 32)
            unreadable("the page tree is too deep");
        const QByteArray node = dictionary(pages);
        if (!QRegularExpression(R"(/Type\s*/Pages\b)").match(QString::fromLatin1(node)).hasMatch()) {
            out.push_back(pages);
            return;
        }
        const QRegularExpressionMatch kids =
            QRegularExpression(R"(/Kids\s*\[([^\]]*)\])").match(QString::fromLatin1(node));
        if (!kids.hasMatch())
            unreadable("a page tree node without kids");
        auto refs = QRegularExpression(R"((\d+)\s+0\s+R)").globalMatch(kids.captured(1));
        while (refs.hasNext())
            collectPages(refs.next().captured(1).toInt(), out, depth + 1);
    }

    static int reference(const QByteArray &dictionary, const char *key) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral(R"(/%1\s+(\d+)\s+0\s+R)").arg(QLatin1String(key)))
                .match(QString::fromLatin1(dictionary));
        if (!m.hasMatch())
            unreadable(std::string("no /") + key);
        return m.captured(1).toInt();
    }

private:
    // Reads the cross-reference section at `offset` and returns its trailer.
    QByteArray readXref(qint64 offset) {
        if (offset <= 0 || offset >= pdf_.size() || !pdf_.mid(offset, 4).startsWith("xref"))
            unreadable("no cross-reference table where the file points");
        qsizetype at = offset + 4;
        const auto line = [&] {
            while (at < pdf_.size() && (pdf_[at] == '\r' || pdf_[at] == '\n' || pdf_[at] == ' '))
                ++at;
            const qsizetype end = pdf_.indexOf('\n', at);
            QByteArray text = pdf_.mid(at, end < 0 ? -1 : end - at).trimmed();
            at = end < 0 ? pdf_.size() : end + 1;
            return text;
        };
        for (QByteArray header = line(); !header.startsWith("trailer"); header = line()) {
            const QList<QByteArray> parts = header.split(' ');
            bool okStart = false, okCount = false;
            const int start = parts.value(0).toInt(&okStart);
            const int count = parts.value(1).toInt(&okCount);
            if (parts.size() != 2 || !okStart || !okCount || count < 0)
                unreadable("a damaged cross-reference table");
            for (int i = 0; i < count; ++i) {
                const QList<QByteArray> entry = line().split(' ');
                if (entry.size() < 3)
                    unreadable("a damaged cross-reference entry");
                // A free entry hides what an earlier section said of that number.
                offsets_.try_emplace(start + i, entry[2].startsWith('n') ? entry[0].toLongLong() : -1);
            }
        }
        const qsizetype end = pdf_.indexOf("startxref", at);
        return pdf_.mid(at, end < 0 ? -1 : end - at);
    }

    const QByteArray &pdf_;
    qint64 xrefOffset_ = 0;
    std::map<int, qint64> offsets_;
    QByteArray trailer_;
};

// A PDF text string: UTF-16 big-endian with its byte-order mark, in hexadecimal.
QByteArray textString(const std::string &text) {
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : QString::fromStdString(text)) {
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// The objects of the update, numbered from the file's size on.
class Update {
public:
    explicit Update(int firstNumber) : next_(firstNumber) {}

    int reserve() { return next_++; }
    int size() const { return next_; }
    void add(int number, const QByteArray &body) { objects_[number] = body; }
    const std::map<int, QByteArray> &objects() const { return objects_; }

private:
    int next_;
    std::map<int, QByteArray> objects_;
};

// Writes the items of `nodes` (children of `parent`) and returns the first and last item's numbers.
std::pair<int, int> addItems(Update &update, const std::vector<OutlineNode> &nodes, int parent,
                             const std::vector<int> &pages) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        numbers.push_back(update.reserve());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const OutlineNode &node = nodes[i];
        if (node.page < 0 || node.page >= static_cast<int>(pages.size()))
            unreadable("the outline names page " + std::to_string(node.page + 1) + " of " +
                       std::to_string(pages.size()));
        QByteArray item = "/Title " + textString(node.caption) + " /Parent " + QByteArray::number(parent) +
                          " 0 R /Dest [" + QByteArray::number(pages[static_cast<std::size_t>(node.page)]) +
                          " 0 R /XYZ null null null]";
        if (i > 0)
            item += " /Prev " + QByteArray::number(numbers[i - 1]) + " 0 R";
        if (i + 1 < nodes.size())
            item += " /Next " + QByteArray::number(numbers[i + 1]) + " 0 R";
        if (!node.children.empty()) {
            const auto [first, last] = addItems(update, node.children, numbers[i], pages);
            // Negative: the item opens closed, its children one click away.
            item += " /First " + QByteArray::number(first) + " 0 R /Last " + QByteArray::number(last) +
                    " 0 R /Count -" + QByteArray::number(static_cast<qsizetype>(node.children.size()));
        }
        update.add(numbers[i], "<< " + item + " >>");
    }
    return {numbers.front(), numbers.back()};
}

// The catalog's entries without those the update sets.
QByteArray catalogWithout(QByteArray catalog) {
    for (const char *key : {R"(/Outlines\s+\d+\s+0\s+R)", R"(/PageMode\s*/\w+)"})
        catalog = QString::fromLatin1(catalog).remove(QRegularExpression(QLatin1String(key))).toLatin1();
    return catalog.trimmed();
}

QByteArray copiedEntry(const QByteArray &dictionary, const char *key) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(/%1\s*(\([^()\\]*\)|<[0-9A-Fa-f]*>))").arg(QLatin1String(key)))
            .match(QString::fromLatin1(dictionary));
    return m.hasMatch() ? " /" + QByteArray(key) + ' ' + m.captured(1).toLatin1() : QByteArray();
}

} // namespace

QByteArray pdfOutlineUpdate(const QByteArray &pdf, const std::vector<OutlineNode> &outline,
                            const DocumentInfo &info) {
    const PdfFile file(pdf);
    const QByteArray trailer = file.trailer();
    const QRegularExpressionMatch size =
        QRegularExpression(R"(/Size\s+(\d+))").match(QString::fromLatin1(trailer));
    if (!size.hasMatch())
        unreadable("no /Size in the trailer");
    const int root = PdfFile::reference(trailer, "Root");
    const QByteArray catalog = file.dictionary(root);
    std::vector<int> pages;
    file.collectPages(PdfFile::reference(catalog, "Pages"), pages);

    Update update(size.captured(1).toInt());
    QByteArray newCatalog = catalogWithout(catalog);
    if (!outline.empty()) {
        const int outlines = update.reserve();
        const auto [first, last] = addItems(update, outline, outlines, pages);
        update.add(outlines, "<< /Type /Outlines /First " + QByteArray::number(first) + " 0 R /Last " +
                                 QByteArray::number(last) + " 0 R /Count " +
                                 QByteArray::number(static_cast<qsizetype>(outline.size())) + " >>");
        newCatalog += " /Outlines " + QByteArray::number(outlines) + " 0 R /PageMode /UseOutlines";
    }
    update.add(root, "<< " + newCatalog + " >>");

    // The writer's own information (producer, creation date) is kept beside ours.
    const QRegularExpressionMatch oldInfo =
        QRegularExpression(R"(/Info\s+(\d+)\s+0\s+R)").match(QString::fromLatin1(trailer));
    const QByteArray written =
        oldInfo.hasMatch() ? file.dictionary(oldInfo.captured(1).toInt()) : QByteArray();
    const int infoNumber = update.reserve();
    QByteArray infoBody;
    for (const auto &[key, value] :
         {std::pair{"Title", info.title}, {"Subject", info.subject}, {"Author", info.author}})
        if (!value.empty())
            infoBody += " /" + QByteArray(key) + ' ' + textString(value);
    infoBody += copiedEntry(written, "Creator") + copiedEntry(written, "Producer") +
                copiedEntry(written, "CreationDate");
    update.add(infoNumber, "<<" + infoBody + " >>");

    // Offsets count from the start of the file the update is appended to.
    QByteArray out = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    std::map<int, qint64> offsets;
    for (const auto &[number, body] : update.objects()) {
        offsets[number] = pdf.size() + out.size();
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qint64 xref = pdf.size() + out.size();
    out += "xref\n";
    // One subsection per run of consecutive numbers.
    for (auto it = offsets.begin(); it != offsets.end();) {
        auto end = it;
        int count = 0;
        while (end != offsets.end() && end->first == it->first + count) {
            ++end;
            ++count;
        }
        out += QByteArray::number(it->first) + ' ' + QByteArray::number(count) + '\n';
        for (; it != end; ++it)
            out += QByteArray::number(it->second).rightJustified(10, '0') + " 00000 n \n";
    }
    const QRegularExpressionMatch id =
        QRegularExpression(R"(/ID\s*\[[^\]]*\])").match(QString::fromLatin1(trailer));
    out += "trailer\n<< /Size " + QByteArray::number(update.size()) + " /Root " + QByteArray::number(root) +
           " 0 R /Info " + QByteArray::number(infoNumber) + " 0 R /Prev " +
           QByteArray::number(file.xrefOffset()) +
           (id.hasMatch() ? ' ' + id.captured(0).toLatin1() : QByteArray()) + " >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace r08::report
