#pragma once

#include <vector>

#include <QRectF>
#include <QString>

#include "platform/report/layout/Document.h"

namespace r08::report {

// A text as the search compares it: without case and without accents, as a Brazilian user types
// ("camara" for "Câmara", "acao" for "Ação"): each character decomposed, its combining marks
// dropped, then case-folded.
QString foldForSearch(const QString &text);

// Where a text was found: the page (0-based) and the box of the matched characters on it, in mm.
struct TextMatch {
    int page = 0;
    QRectF box;
};

// Every occurrence of `term` in the texts the pages print, line by line as printed (a match does
// not run over a line break), compared folded; in page order, then as the page draws its texts.
// An empty term (or one that folds to nothing) finds nothing. Needs a QGuiApplication.
std::vector<TextMatch> findText(const Document &document, const QString &term);

} // namespace r08::report
