#pragma once

#include <string>

namespace r08::db::embedded {

// True for the names SQLite keeps for a database that is no file of that name: ":memory:" held in
// memory, and the empty name, a private temporary database removed when closed.
bool namesMemoryDatabase(const std::string &path);

// The name to hand SQLite for the database file at `path`, so that it is read as a path and nothing
// else: "file:d.db?immutable=1" is the file of that name in the current folder, never a URI whose
// query would change how the file is locked.
std::string sqliteFileName(const std::string &path);

} // namespace r08::db::embedded
