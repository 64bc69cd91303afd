#include "tools/r08/CheckedOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace r08::tools {

bool CheckedOutput::drain() {
    const char *next = pbase();
    while (failure_.empty() && next < pptr()) {
        const ssize_t written = ::write(fd_, next, static_cast<std::size_t>(pptr() - next));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            failure_ = std::strerror(errno);
        else
            next += written;
    }
    // After a failure the rest is dropped: the command is told at its end, not at every line.
    setp(buffer_, buffer_ + sizeof buffer_);
    return failure_.empty();
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c) {
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int CheckedOutput::sync() {
    return drain() ? 0 : -1;
}

} // namespace r08::tools
