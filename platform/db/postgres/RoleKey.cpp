#include "platform/db/postgres/RoleKey.h"

#include <sodium.h>

#include "platform/core/Exception.h"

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
    if (crypto_pwhash(reinterpret_cast<unsigned char *>(key.data()), key.size(), password.data(), password.size(),
                      reinterpret_cast<const unsigned char *>(salt.data()), opsLimit, static_cast<std::size_t>(memLimit),
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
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
    const std::string key = deriveRoleKey(password, v.salt, v.opsLimit, v.memLimit);
    v.keyHash.resize(crypto_hash_sha256_BYTES);
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(v.keyHash.data()),
                       reinterpret_cast<const unsigned char *>(key.data()), key.size());
    return v;
}

std::string byteaText(const std::string &bytes) {
    std::string out = "\\x";
    out.resize(2 + bytes.size() * 2 + 1);
    sodium_bin2hex(out.data() + 2, out.size() - 2, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
    out.pop_back(); // the terminating zero sodium writes
    return out;
}

std::string byteaBytes(const std::string &text) {
    if (!text.starts_with("\\x"))
        return {};
    std::string out((text.size() - 2) / 2, '\0');
    std::size_t length = 0;
    if (sodium_hex2bin(reinterpret_cast<unsigned char *>(out.data()), out.size(), text.data() + 2, text.size() - 2,
                       nullptr, &length, nullptr) != 0)
        return {};
    out.resize(length);
    return out;
}

} // namespace r08::db::postgres
