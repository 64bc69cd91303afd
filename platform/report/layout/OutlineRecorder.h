#pragma once

#include <string>
#include <vector>

#include "platform/report/layout/Document.h"

namespace r08::report {

// Keeps the document's outline while a report prints. A group break with an outline field or a
// sub-report that makes a node opens a section, unless one is open already: a node asked for inside
// a section folds into it (the carcass and lot lists of a chamber cover the very pages of the chamber
// they print in, and would only repeat it). A section's first page is where its first band prints,
// so that a header pushed onto the next page takes its node along; a section that printed nothing
// leaves no node. Under each section come the nodes of the pages it printed on; pages outside every
// section get nodes of their own at the top.
class OutlineRecorder {
public:
    OutlineRecorder() = default;
    explicit OutlineRecorder(const OutlineSettings &settings) : settings_(settings) {}

    // Opens a section; false when one is open (or the report keeps no outline): nothing to close then.
    bool open(std::string caption);
    // A band is printing on `page`: the first page of a section that has none yet.
    void placed(int page);
    // Closes the open section, which ended on `page`.
    void close(int page);

    // The outline of a document of `pageCount` pages, in page order.
    std::vector<OutlineNode> finish(int pageCount) const;

private:
    struct Section {
        std::string caption;
        int first = -1;
        int last = -1;
    };

    OutlineSettings settings_;
    std::vector<Section> sections_;
    bool open_ = false;
};

} // namespace r08::report
