#pragma once

#include <string>

namespace r08::db::postgres {

// The role password's proof. The server keeps, per role, a random salt, the Argon2id cost and the
// SHA-256 of the key Argon2id derives from the password; a session derives the key itself and hands
// only the key to the server, which hashes and compares it. The password never leaves the client,
// and the server's table does not give the key away.
struct RoleVerifier {
    std::string salt; // crypto_pwhash_SALTBYTES raw bytes
    unsigned long long opsLimit = 0;
    unsigned long long memLimit = 0;
    std::string keyHash; // SHA-256 of the derived key, raw bytes
};

enum class RoleKeyCost { Interactive, Minimum };

// A new verifier with a fresh salt. Throws core::Exception when memory runs out.
RoleVerifier makeRoleVerifier(const std::string &password, RoleKeyCost cost);

// The key a session sends: Argon2id(password, salt) with the stored cost, 32 raw bytes.
std::string deriveRoleKey(const std::string &password, const std::string &salt, unsigned long long opsLimit,
                          unsigned long long memLimit);

// Raw bytes as PostgreSQL's bytea text ("\x0a1b…").
std::string byteaText(const std::string &bytes);
// The inverse; an empty string for text that is not bytea's hex form.
std::string byteaBytes(const std::string &text);

} // namespace r08::db::postgres
