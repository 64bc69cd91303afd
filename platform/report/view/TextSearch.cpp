/*
 * Finds a search term in the texts a document draws and returns boxes to mark. Text is folded one
 * character at a time, and each folded unit keeps the index of the printed character it came from,
 * so a match in folded text maps back to a span of the printed line. findInText wraps each TextOp
 * as the painter does, places each line by its alignment and measures printed prefixes to get the
 * match box.
 */
#include "platform/report/view/TextSearch.h"

#include "platform/report/layout/Flow.h"
#include "platform/report/layout/TextMetrics.h"

namespace r08::report {

namespace {

QString foldCharacter(const QString &character) {
    QString folded;
    // Decomposition splits a character such as "ã" into "a" and a combining tilde; the tilde is a
    // non-spacing mark and is dropped.
    for (const QChar c : character.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c;
    return folded.toCaseFolded();
}

// A folded line and, for each of its characters, the index in the printed line it came from.
struct FoldedLine {
    QString text;
    std::vector<qsizetype> source;
};

FoldedLine foldLine(const QString &line) {
    FoldedLine out;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A surrogate pair is folded as one character. A high surrogate with nothing after it is
        // taken alone.
        const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QString folded = foldCharacter(line.mid(i, length));
        out.text += folded;
        // Every folded unit records its source index. For "Ação" the map is a→0, c→1, a→2, o→3; a
        // character that folds to nothing adds no entries.
        out.source.insert(out.source.end(), static_cast<std::size_t>(folded.size()), i);
        i += length - 1;
    }
    return out;
}

void findInText(const TextOp &op, int page, const QString &term, std::vector<TextMatch> &out) {
    // A cheap check on the whole text before wrapping. A term that spans a line break passes here
    // but is not matched line by line.
    if (!foldForSearch(QString::fromStdString(op.text)).contains(term))
        return;
    const auto lines = textmetrics::wrap(op.font, QString::fromStdString(op.text), op.box.width(), op.wrap);
    const double lineHeight = textmetrics::lineHeight(op.font);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double top = op.box.top() + static_cast<double>(i) * lineHeight;
        // A line starting at or below the box's bottom is not printed; the first line is always
        // kept.
        if (top >= op.box.bottom() - kTolerance && i > 0)
            break; // the painter stops there too
        const QString &line = lines[i];
        const FoldedLine folded = foldLine(line);
        // Placed as the painter places the line in its box.
        const double width = textmetrics::width(op.font, line);
        double x = op.box.left();
        if (op.alignment == Alignment::Right)
            x += op.box.width() - width;
        else if (op.alignment == Alignment::Center)
            x += (op.box.width() - width) / 2;
        // Matches do not overlap: the next search starts after the end of the last match, so "aa"
        // in "aaa" is found once.
        for (qsizetype at = folded.text.indexOf(term); at >= 0;
             at = folded.text.indexOf(term, at + term.size())) {
            const qsizetype from = folded.source[static_cast<std::size_t>(at)];
            // `to` is one past the printed character behind the last matched unit. "acao" in
            // "Ação" matches at 0, giving from 0 and to 3 + 1 = 4.
            const qsizetype to = folded.source[static_cast<std::size_t>(at + term.size() - 1)] + 1;
            // Measuring printed prefixes of the real line places the box where the painter draws
            // those characters.
            const double left = x + textmetrics::width(op.font, QStringView(line).left(from));
            const double right = x + textmetrics::width(op.font, QStringView(line).left(to));
            // The box is clipped to the text's box, and a match falling wholly outside it is
            // dropped.
            const QRectF box = QRectF(left, top, right - left, lineHeight).intersected(op.box);
            if (!box.isEmpty())
                out.push_back({page, box});
        }
    }
}

} // namespace

QString foldForSearch(const QString &text) {
    return foldLine(text).text;
}

std::vector<TextMatch> findText(const Document &document, const QString &term) {
    std::vector<TextMatch> matches;
    // The term is folded the same way, so a term made only of marks folds to nothing and finds
    // nothing.
    const QString folded = foldForSearch(term);
    if (folded.isEmpty())
        return matches;
    for (std::size_t p = 0; p < document.pages.size(); ++p)
        for (const DrawOp &op : document.pages[p].ops)
            if (const auto *text = std::get_if<TextOp>(&op))
                findInText(*text, static_cast<int>(p), folded, matches);
    return matches;
}

} // namespace r08::report
