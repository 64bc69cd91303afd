#include "platform/db/embedded/RoleGuard.h"

#include <sqlite3.h>

#include <utility>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "platform/db/embedded/Accounts.h"
#include "platform/sql/DatabaseErrors.h"

namespace r08::db::embedded {

RoleGuard::RoleGuard(SessionState &state, std::string guardedSchemaPrefix, std::string guardRole)
    : state_(state), guardedSchemaPrefix_(std::move(guardedSchemaPrefix)), guardRole_(std::move(guardRole)) {
}

void RoleGuard::install(sqlite3 *db) {
    sqlite3_set_authorizer(db, &RoleGuard::authorize, this);
}

bool RoleGuard::roleEnabled() const {
    return state_.enabledRoles.contains(guardRole_);
}

// SQLite names functions in lower case to the authorizer, tables as written.
bool RoleGuard::guarded(const char *name) const {
    if (!name || guardedSchemaPrefix_.empty())
        return false;
    for (std::size_t i = 0; i < guardedSchemaPrefix_.size(); ++i)
        if (!name[i] || core::toUpperAscii(name[i]) != guardedSchemaPrefix_[i])
            return false;
    return true;
}

int RoleGuard::authorize(void *self, int action, const char *a, const char *b, const char *, const char *) {
    auto *guard = static_cast<RoleGuard *>(self);
    if (guard->owner_)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
        return SQLITE_OK;
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (!guard->guarded(a) || guard->roleEnabled())
            return SQLITE_OK;
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
        if (!guard->guarded(b) || guard->roleEnabled())
            return SQLITE_OK;
        return SQLITE_DENY;
    default:
        // Translated statements never create, drop, attach or change pragmas.
        return SQLITE_DENY;
    }
}

void RoleGuard::checkCall(const std::string &routine) const {
    if (guarded(routine.c_str()) && !roleEnabled())
        throw core::Exception(sql::undeclaredInBlock(routine));
}

void RoleGuard::setRole(sqlite3 *db, const std::string &role, const std::string &password) {
    if (!asOwner([&] { return accounts::isGranted(db, state_.user, role); }))
        throw core::Exception(sql::roleNotGranted(role));
    if (!asOwner([&] { return accounts::checkRole(db, role, password); }))
        throw core::Exception(sql::missingRolePassword(role));
    // SET ROLE replaces the set of enabled roles.
    state_.enabledRoles = {role};
}

} // namespace r08::db::embedded
