#include "platform/report/layout/OutlineRecorder.h"

#include <algorithm>

namespace r08::report {

namespace {

// Page nodes are the renderer's own words, like the viewer's status line.
OutlineNode pageNode(int page) {
    return {"Page " + std::to_string(page + 1), page, {}};
}

} // namespace

bool OutlineRecorder::open(std::string caption) {
    if (!settings_.enabled || open_)
        return false;
    sections_.push_back({std::move(caption)});
    open_ = true;
    return true;
}

void OutlineRecorder::placed(int page) {
    if (open_ && sections_.back().first < 0)
        sections_.back().first = page;
}

void OutlineRecorder::close(int page) {
    if (!open_)
        return;
    open_ = false;
    if (sections_.back().first < 0)
        sections_.pop_back();
    else
        sections_.back().last = std::max(page, sections_.back().first);
}

std::vector<OutlineNode> OutlineRecorder::finish(int pageCount) const {
    std::vector<OutlineNode> outline;
    if (!settings_.enabled)
        return outline;
    std::vector<bool> inSection(static_cast<std::size_t>(std::max(pageCount, 0)), false);
    for (const Section &s : sections_) {
        OutlineNode node{s.caption, s.first, {}};
        for (int page = s.first; page <= s.last && page < pageCount; ++page) {
            inSection[static_cast<std::size_t>(page)] = true;
            if (settings_.pageNodes)
                node.children.push_back(pageNode(page));
        }
        outline.push_back(std::move(node));
    }
    if (settings_.pageNodes)
        for (int page = 0; page < pageCount; ++page)
            if (!inSection[static_cast<std::size_t>(page)])
                outline.push_back(pageNode(page));
    std::stable_sort(outline.begin(), outline.end(),
                     [](const OutlineNode &a, const OutlineNode &b) { return a.page < b.page; });
    return outline;
}

} // namespace r08::report
