#pragma once

#include <string>

namespace r08::tools {

// Why `output` must not be written while the database file `database` is open: it is that file or
// one of the files the database keeps beside it (write-ahead log, shared-memory index, rollback
// journal), by any spelling, symbolic link or hard link, whether the companion exists yet or not.
// Empty when `output` is another file.
std::string databaseClash(const std::string &output, const std::string &database);

// Why `output` must not be written while `input` is read from: it is that file by any spelling or
// link. Empty when it is another file.
std::string inputClash(const std::string &output, const std::string &input);

} // namespace r08::tools
