#pragma once

#include <string>

#include "platform/db/embedded/SessionState.h"
#include "platform/db/embedded/SqliteHandles.h"

namespace r08::db::embedded {

// Who may touch what on one session's connection. The session's own statements and its routines'
// statements run with the owner's rights; translated statements never create, drop, attach or
// change pragmas, and the guarded schemas (named by a prefix; an empty prefix guards nothing) stay
// closed until SET ROLE has enabled the guard role: "ORA-01031" for their tables, views and
// functions, "PLS-00201" for their procedures.
class RoleGuard {
public:
    RoleGuard(SessionState &state, std::string guardedSchemaPrefix, std::string guardRole);
    RoleGuard(const RoleGuard &) = delete;
    RoleGuard &operator=(const RoleGuard &) = delete;

    // Makes the guard `db`'s authorizer; it must outlive the connection's statements.
    void install(sqlite3 *db);

    // Runs `body` with the owner's rights, whatever the enabled roles.
    template <typename F> auto asOwner(F body) {
        const bool before = owner_;
        owner_ = true;
        struct Restore {
            bool &flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{owner_, before};
        return body();
    }

    // Throws core::Exception ("PLS-00201") when `routine` is guarded and the role is not enabled.
    void checkCall(const std::string &routine) const;

    // SET ROLE: the role must be granted to the session's user ("ORA-01924") and the password must
    // be the role's ("ORA-01979"); it then replaces the set of enabled roles.
    void setRole(sqlite3 *db, const std::string &role, const std::string &password);

private:
    static int authorize(void *self, int action, const char *a, const char *b, const char *, const char *);
    bool guarded(const char *name) const;
    bool roleEnabled() const;

    SessionState &state_;
    std::string guardedSchemaPrefix_;
    std::string guardRole_;
    bool owner_ = false;
};

} // namespace r08::db::embedded
