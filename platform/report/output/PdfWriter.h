#pragma once

#include <QString>

#include "platform/report/layout/Document.h"

namespace r08::report {

// Writes every page of `document` into a PDF file on the document's paper, orientation and
// margins, with the fonts embedded as subsets, the document's outline as bookmarks and its title,
// subject and author (`title` names a document that has no title of its own). The file under
// `fileName` is replaced only by a whole new one (see ReplacementFile). Throws core::Exception when
// the file cannot be written.
void writePdf(const Document &document, const QString &fileName,
              const QString &title = QStringLiteral("Report"));

} // namespace r08::report
