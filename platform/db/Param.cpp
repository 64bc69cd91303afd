#include "platform/db/Param.h"

#include <cctype>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"

namespace r08::db {

void Params::assignNames(const std::vector<std::string> &names) {
    std::vector<Param> next;
    for (const auto &name : names) {
        Param p(name);
        if (const Param *old = find(name))
            p.setValue(old->value());
        next.push_back(std::move(p));
    }
    items_ = std::move(next);
}

Param *Params::find(std::string_view name) {
    for (auto &p : items_)
        if (core::equalsIgnoringCase(p.name(), name))
            return &p;
    return nullptr;
}

const Param *Params::find(std::string_view name) const {
    return const_cast<Params *>(this)->find(name);
}

Param &Params::byName(std::string_view name) {
    if (Param *p = find(name))
        return *p;
    throw core::Exception("Parameter '" + std::string(name) + "' not found");
}

std::vector<std::string> scanParameterNames(std::string_view sql) {
    std::vector<std::string> names;
    auto identChar = [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
    };
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = sql.find(c, i + 1);
            i = end == std::string_view::npos ? sql.size() : end;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const std::size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (c == ':' && i + 1 < sql.size() && identChar(static_cast<unsigned char>(sql[i + 1])) &&
                   (i == 0 || sql[i - 1] != ':')) {
            std::size_t end = i + 1;
            while (end < sql.size() && identChar(static_cast<unsigned char>(sql[end])))
                ++end;
            const std::string name(sql.substr(i + 1, end - i - 1));
            bool seen = false;
            for (const auto &n : names)
                seen = seen || core::equalsIgnoringCase(n, name);
            if (!seen)
                names.push_back(name);
            i = end - 1;
        }
    }
    return names;
}

} // namespace r08::db
