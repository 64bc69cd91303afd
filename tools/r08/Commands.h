#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace r08::tools {

// Each command takes the arguments after its name and returns the process exit code.
int dbTranslate(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace r08::tools
