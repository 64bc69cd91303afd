/*
 * Walks a data source's client dataset while keeping the printed row in recNo_, so sync() can move
 * the dataset back there before a field read or a step. first() starts a walk, next() steps it,
 * finishTraversal() ends it, and bookmarks save and restore the place and the walk flag.
 */
#include "platform/report/model/Pipeline.h"

#include <utility>

#include "platform/core/Exception.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSource.h"

namespace r08::report {

Pipeline::Pipeline(std::string name, std::string userName)
    : name_(std::move(name)), userName_(std::move(userName)) {
}

bool Pipeline::hasRows() const {
    return source_ && source_->enabled() && source_->dataSet();
}

void Pipeline::first() {
    traversing_ = true;
    // Without rows the walk starts at its end, so a loop on eof() prints nothing.
    if (!hasRows()) {
        recNo_ = 0;
        eof_ = true;
        return;
    }
    dataset::ClientDataSet &ds = *source_->dataSet();
    ds.first();
    recNo_ = ds.recNo();
    eof_ = ds.eof();
}

void Pipeline::next() {
    if (eof_)
        return;
    // Syncing first makes the step start from the printed row, not from wherever a handler left
    // the dataset.
    sync();
    dataset::ClientDataSet &ds = *source_->dataSet();
    ds.next();
    recNo_ = ds.recNo();
    eof_ = ds.eof();
}

void Pipeline::sync() {
    if (!traversing_ || eof_ || !hasRows())
        return;
    dataset::ClientDataSet &ds = *source_->dataSet();
    if (ds.recNo() != recNo_)
        ds.setRecNo(recNo_);
}

dataset::Field &Pipeline::field(std::string_view name) {
    if (!source_ || !source_->dataSet())
        throw core::Exception("Pipeline '" + name_ + "' has no data source");
    sync();
    return source_->dataSet()->fieldByName(name);
}

Pipeline::Bookmark Pipeline::bookmark() const {
    return {recNo_, eof_, traversing_};
}

void Pipeline::gotoBookmark(const Bookmark &bookmark) {
    recNo_ = bookmark.recNo;
    eof_ = bookmark.eof;
    traversing_ = bookmark.traversing;
    // A bookmark taken at the end leaves the dataset where it is.
    if (hasRows() && !eof_)
        source_->dataSet()->setRecNo(recNo_);
}

} // namespace r08::report
