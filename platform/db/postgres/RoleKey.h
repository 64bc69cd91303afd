#pragma once

#include <string>

namespace r08::db::postgres {

// The role password's proof. The server keeps, per role, a random salt, the Argon2id cost and the
// key Argon2id derives from the password, readable by its owner only. A session asks for a one-time
// nonce, derives the key itself and answers with HMAC-SHA-256(key, nonce), which the server checks
// against its own copy of the key. Neither the password nor the key ever leaves the client.
struct RoleVerifier {
    std::string salt; // crypto_pwhash_SALTBYTES raw bytes
    unsigned long long opsLimit = 0;
    unsigned long long memLimit = 0;
    std::string key; // the derived key, raw bytes
};

enum class RoleKeyCost { Interactive, Minimum };

// A new verifier with a fresh salt. Throws core::Exception when memory runs out.
RoleVerifier makeRoleVerifier(const std::string &password, RoleKeyCost cost);

// The role key: Argon2id(password, salt) with the stored cost, 32 raw bytes.
std::string deriveRoleKey(const std::string &password, const std::string &salt, unsigned long long opsLimit,
                          unsigned long long memLimit);

// The answer to a challenge: HMAC-SHA-256(key, nonce), 32 raw bytes.
std::string roleResponse(const std::string &key, const std::string &nonce);

class PgConnection;

// SET ROLE `role` IDENTIFIED BY `password` on a server session: r08.role_challenge, then in one
// transaction r08.enable_role with the answer, SET ROLE, r08.end_enable_role, COMMIT. Afterwards the
// session acts as the role without being its member. Throws PgError with the server's message
// (ORA-01924 for a role not granted, ORA-01979 for a wrong password); the transaction is rolled back.
void enableRole(PgConnection &session, const std::string &role, const std::string &password);

// Raw bytes as PostgreSQL's bytea text ("\x0a1b…").
std::string byteaText(const std::string &bytes);
// The inverse; an empty string for text that is not bytea's hex form.
std::string byteaBytes(const std::string &text);

} // namespace r08::db::postgres
