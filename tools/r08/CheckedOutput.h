#pragma once

#include <streambuf>
#include <string>

namespace r08::tools {

// A stream buffer over a file descriptor that remembers why a write failed (a full disk, a closed
// pipe), so that a command whose output did not arrive does not end as a success.
class CheckedOutput : public std::streambuf {
public:
    explicit CheckedOutput(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    ~CheckedOutput() override { sync(); }
    CheckedOutput(const CheckedOutput &) = delete;
    CheckedOutput &operator=(const CheckedOutput &) = delete;

    // The reason of the first failed write, empty while every byte went out.
    const std::string &failure() const { return failure_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    int fd_;
    char buffer_[16384];
    std::string failure_;
};

} // namespace r08::tools
