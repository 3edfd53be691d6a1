// The secrets of a join: the nonce, the password proof and the tokens, on libsodium.
#include "Platform/Net/NetNode.h"

#include <sodium.h>

#include <cstring>
#include <mutex>

void NetStartSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            std::abort(); // no random source: nothing of the layer could be trusted
    });
}

void NetRandomBytes(void* out, int32_t length)
{
    NetStartSodium();
    randombytes_buf(out, size_t(length));
}

uint32_t NetRandomId()
{
    uint32_t id = 0;
    while (id == 0)
        NetRandomBytes(&id, sizeof id);
    return id;
}

// HMAC-SHA256 of the nonce keyed with the password's bytes: the host that knows the password
// checks it, and the nonce is new for every join, so a proof heard once is worth nothing.
void NetMakeProof(const char* password, const uint8_t* nonce, uint8_t* proof)
{
    NetStartSodium();
    crypto_auth_hmacsha256_state state;
    const char* key = password ? password : "";
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key), std::strlen(key));
    crypto_auth_hmacsha256_update(&state, nonce, size_t(kNetNonceBytes));
    crypto_auth_hmacsha256_final(&state, proof);
    sodium_memzero(&state, sizeof state);
}

bool NetSameBytes16(const uint8_t* a, const uint8_t* b)
{
    return crypto_verify_16(a, b) == 0;
}

bool NetSameBytes32(const uint8_t* a, const uint8_t* b)
{
    return crypto_verify_32(a, b) == 0;
}
