#pragma once

#include <QByteArray>

#include "platform/report/layout/Document.h"

namespace r08::report {

// The bytes to append to a finished PDF file (as Qt's PDF writer makes it) so that it carries the
// document's outline as bookmarks and `info` as its title, subject and author: an incremental update.
// Qt's writer has no outline and no author; the update leaves every byte it wrote in place and adds
// the bookmark objects, a new document information dictionary, the catalog again with the outline
// (shown when the file opens), a cross-reference section for those objects and a trailer linked to
// the previous one. Text, fonts and pages stay as the writer made them, selectable and searchable.
//
// Each outline node points at its page, viewed from the page's top; a node with children opens
// closed. Throws core::Exception when `pdf` is not a file of that shape (a cross-reference stream,
// an object missing, a page out of range).
QByteArray pdfOutlineUpdate(const QByteArray &pdf, const std::vector<OutlineNode> &outline,
                            const DocumentInfo &info);

} // namespace r08::report
