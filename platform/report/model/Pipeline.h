#pragma once

#include <string>
#include <string_view>

namespace r08::dataset {
class DataSource;
class Field;
} // namespace r08::dataset

namespace r08::report {

// The report's view of a data source's client dataset: rows from the first to the last, fields
// by name without regard to case.
//
// While a report walks the rows, the pipeline keeps its own place: when a handler moves the
// dataset meanwhile (refiltering it with the same expression moves it to the first row), the
// next read puts the dataset back on the row being printed. Without a data source, or with a
// disabled one, the pipeline has no rows.
class Pipeline {
public:
    explicit Pipeline(std::string name, std::string userName = {});

    const std::string &name() const { return name_; }
    const std::string &userName() const { return userName_; }
    dataset::DataSource *dataSource() const { return source_; }
    void setDataSource(dataset::DataSource *source) { source_ = source; }

    void first();
    void next();
    bool eof() const { return eof_; }
    // Ends a walk: reads go to the dataset's current row again.
    void finishTraversal() { traversing_ = false; }
    // Puts the dataset back on the row being printed, for handlers that read the dataset itself.
    void sync();

    // The field on the row being printed (the dataset's current row outside a walk). Throws
    // core::Exception without a data source, or "Field 'X' not found".
    dataset::Field &field(std::string_view name);

    struct Bookmark {
        int recNo = 0;
        bool eof = true;
        bool traversing = false;
    };
    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark &bookmark);

private:
    bool hasRows() const;

    std::string name_;
    std::string userName_;
    dataset::DataSource *source_ = nullptr;
    int recNo_ = 0;
    bool eof_ = true;
    bool traversing_ = false;
};

} // namespace r08::report
