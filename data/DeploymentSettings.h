#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace r08::data {

// The folder of the running program's executable (the host's, not the library's).
std::filesystem::path executableFolder();

// Where the password of the application role comes from: a deployment setting, never code.
// Returns the password; throws core::Exception naming the setting (never a value) when it is missing.
using RolePasswordSource = std::function<std::string()>;

// The name of the setting, as an environment variable and as a key of the configuration file.
inline constexpr const char *kRolePasswordSetting = "R08_ROLE_PASSWORD";
// The configuration file beside the program.
inline constexpr const char *kModuleConfigFile = "r08-module.conf";

// The role password from the environment variable R08_ROLE_PASSWORD, else from the line
// "R08_ROLE_PASSWORD=..." of r08-module.conf in `folder` (refused unless it is a regular file owned by
// the running user that group and others may not access).
// The setting is read on every call, so a changed deployment is seen at the next connect.
RolePasswordSource rolePasswordSetting(std::filesystem::path folder);

} // namespace r08::data
