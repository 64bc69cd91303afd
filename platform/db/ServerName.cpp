#include "platform/db/ServerName.h"

#include "platform/core/Exception.h"
#include "platform/db/postgres/PgConnection.h"

namespace r08::db {

ServerKind serverKind(const std::string &serverName) {
    if (!postgres::isServerUri(serverName))
        return ServerKind::File;
    if (!postgres::isValidUri(serverName))
        throw core::Exception("the server name is not a valid server URI");
    if (postgres::uriHasPassword(serverName))
        throw core::Exception("the server name holds a password; give it on the PASSWORD line instead");
    if (postgres::uriHasKeyPassphrase(serverName))
        throw core::Exception(
            "the server name holds the passphrase of a client key (sslpassword); keep the key "
            "unencrypted in a file only its user can read");
    return ServerKind::Server;
}

ServerNameDriver::ServerNameDriver(std::unique_ptr<Driver> fileDriver, std::unique_ptr<Driver> serverDriver)
    : file_(std::move(fileDriver)), server_(std::move(serverDriver)) {
}

std::unique_ptr<DriverSession> ServerNameDriver::connect(const ConnectionSettings &settings) {
    return serverKind(settings.database) == ServerKind::Server ? server_->connect(settings)
                                                               : file_->connect(settings);
}

} // namespace r08::db
