#include "platform/db/postgres/RoleKey.h"

#include <sodium.h>

#include "platform/core/Exception.h"
#include "platform/db/postgres/PgConnection.h"

namespace r08::db::postgres {

namespace {

constexpr std::size_t kKeyBytes = 32;

void ensureSodium() {
    if (sodium_init() < 0)
        throw core::Exception("the password library could not start");
}

} // namespace

std::string deriveRoleKey(const std::string &password, const std::string &salt, unsigned long long opsLimit,
                          unsigned long long memLimit) {
    ensureSodium();
    if (salt.size() != crypto_pwhash_SALTBYTES)
        throw core::Exception("the role's stored salt is damaged");
    std::string key(kKeyBytes, '\0');
    if (crypto_pwhash(reinterpret_cast<unsigned char *>(key.data()), key.size(), password.data(),
                      password.size(), reinterpret_cast<const unsigned char *>(salt.data()), opsLimit,
                      static_cast<std::size_t>(memLimit), crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw core::Exception("out of memory while checking a password");
    return key;
}

RoleVerifier makeRoleVerifier(const std::string &password, RoleKeyCost cost) {
    ensureSodium();
    RoleVerifier v;
    const bool minimum = cost == RoleKeyCost::Minimum;
    v.opsLimit = minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    v.memLimit = minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    v.salt.resize(crypto_pwhash_SALTBYTES);
    randombytes_buf(v.salt.data(), v.salt.size());
    v.key = deriveRoleKey(password, v.salt, v.opsLimit, v.memLimit);
    return v;
}

std::string roleResponse(const std::string &key, const std::string &nonce) {
    static_assert(crypto_auth_hmacsha256_KEYBYTES == kKeyBytes);
    if (key.size() != kKeyBytes)
        throw core::Exception("a role key must be " + std::to_string(kKeyBytes) + " bytes");
    std::string mac(crypto_auth_hmacsha256_BYTES, '\0');
    crypto_auth_hmacsha256(reinterpret_cast<unsigned char *>(mac.data()),
                           reinterpret_cast<const unsigned char *>(nonce.data()), nonce.size(),
                           reinterpret_cast<const unsigned char *>(key.data()));
    return mac;
}

void enableRole(PgConnection &session, const std::string &role, const std::string &password) {
    // The challenge is committed on its own: the answer below uses it up even when it is refused.
    const PgResult challenge =
        session.exec("SELECT salt, ops_limit, mem_limit, nonce FROM r08.role_challenge($1)", {role});
    // A role without a password gets an empty answer, which the server refuses like a wrong one.
    std::string response;
    if (challenge.rows() == 1 && !challenge.isNull(0, 0)) {
        std::string key =
            deriveRoleKey(password, byteaBytes(challenge.value(0, 0)), std::stoull(challenge.value(0, 1)),
                          std::stoull(challenge.value(0, 2)));
        response = roleResponse(key, byteaBytes(challenge.value(0, 3)));
        sodium_memzero(key.data(), key.size());
    }
    session.exec("BEGIN");
    try {
        session.exec("SELECT r08.enable_role($1, $2)", {role, byteaText(response)});
        session.exec("SET ROLE " + session.quoteIdentifier(role));
        session.exec("SELECT r08.end_enable_role($1)", {role});
        session.exec("COMMIT");
    } catch (...) {
        try {
            session.exec("ROLLBACK");
        } catch (const PgError &) {
            // A session that cannot roll back is lost anyway; the first error is the one to tell.
        }
        throw;
    }
}

std::string byteaText(const std::string &bytes) {
    std::string out = "\\x";
    out.resize(2 + bytes.size() * 2 + 1);
    sodium_bin2hex(out.data() + 2, out.size() - 2, reinterpret_cast<const unsigned char *>(bytes.data()),
                   bytes.size());
    out.pop_back(); // the terminating zero sodium writes
    return out;
}

std::string byteaBytes(const std::string &text) {
    if (!text.starts_with("\\x"))
        return {};
    std::string out((text.size() - 2) / 2, '\0');
    std::size_t length = 0;
    if (sodium_hex2bin(reinterpret_cast<unsigned char *>(out.data()), out.size(), text.data() + 2,
                       text.size() - 2, nullptr, &length, nullptr) != 0)
        return {};
    out.resize(length);
    return out;
}

} // namespace r08::db::postgres
