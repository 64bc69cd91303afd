#pragma once

#include <memory>
#include <string>

#include "platform/db/Driver.h"

namespace r08::db {

// What a connection's SERVER NAME points at: a database server ("postgres://…" or
// "postgresql://…") or an embedded database file (anything else).
enum class ServerKind { File, Server };

// Throws core::Exception when a server URI holds a password or a client key's passphrase (secrets
// come from their own line or file, never from a name that messages and logs may show) or is not
// one libpq can read. The message never repeats the name. Every other setting of the URI, the TLS
// ones (sslmode=verify-full, sslrootcert, sslcert, sslkey, sslcrl) included, goes to libpq as given.
ServerKind serverKind(const std::string &serverName);

// One driver id for both back ends: each session goes to the file driver or the server driver by
// its SERVER NAME.
class ServerNameDriver : public Driver {
public:
    ServerNameDriver(std::unique_ptr<Driver> fileDriver, std::unique_ptr<Driver> serverDriver);
    std::unique_ptr<DriverSession> connect(const ConnectionSettings &settings) override;

private:
    std::unique_ptr<Driver> file_;
    std::unique_ptr<Driver> server_;
};

} // namespace r08::db
