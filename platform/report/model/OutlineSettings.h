#pragma once

#include <string>

namespace r08::report {

// The document's outline (a node per group break or sub-report that asks for one, a node per page
// under them), the page thumbnails and the text search the preview offers.
struct OutlineSettings {
    bool enabled = true;
    bool visible = true;
    bool pageNodes = true;
    bool thumbnails = true;
    bool thumbnailsVisible = true;
    bool textSearch = true;

    bool operator==(const OutlineSettings &) const = default;
};

// What a PDF file says of itself; an empty title leaves the writer's caller to name it.
struct DocumentInfo {
    std::string title;
    std::string subject;
    std::string author;

    bool operator==(const DocumentInfo &) const = default;
};

} // namespace r08::report
