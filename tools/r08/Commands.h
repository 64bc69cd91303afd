#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace r08::tools {

// Each command takes the arguments after its name and returns the process exit code: 0 done,
// 1 refused by the database or the translator, 2 a wrong command line.
int dbTranslate(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int dbCreate(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int dbSql(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int dbSetClockOffset(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

// The value of an environment variable, empty when unset.
std::string environment(const char *name);

} // namespace r08::tools
