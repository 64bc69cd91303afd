#pragma once

#include "platform/report/layout/Document.h"

namespace r08::report {

// Takes the pages of a generation as they are finished, so that a preview can show the first page
// while the rest is laid out and a PDF can be painted page by page without the whole document in
// memory.
class PageSink {
public:
    virtual ~PageSink() = default;

    // Page `index` of `document` will not change any more. Called in page order, each page once, from
    // inside the generation, with the pages after it still being laid out: the sink may read the
    // finished pages, paint them and release their operations (the page stays, empty), but must not
    // touch the others. Throwing stops the generation; the exception goes on to its caller.
    virtual void pageFinished(Document &document, int index) = 0;

    // Whether the generation records the printed detail rows (what a spreadsheet or an archive
    // lists); a sink that only paints spares their memory.
    virtual bool keepsRows() const { return true; }
};

} // namespace r08::report
