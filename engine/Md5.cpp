#include "engine/Md5.h"

#include <openssl/evp.h>

namespace engine {

namespace {
// The digest and a context fetched once per thread and reused by every call on it: looking the
// algorithm up and making a context cost more than hashing a request.
class Md5Context {
public:
    Md5Context() : _md(EVP_MD_fetch(nullptr, "MD5", nullptr)), _ctx(EVP_MD_CTX_new()) {}
    ~Md5Context() {
        EVP_MD_CTX_free(_ctx);
        EVP_MD_free(_md);
    }
    Md5Context(const Md5Context&) = delete;
    Md5Context& operator=(const Md5Context&) = delete;

    bool Digest(std::string_view data, unsigned char* digest, unsigned int* length) {
        return _md && _ctx && EVP_DigestInit_ex2(_ctx, _md, nullptr) == 1 &&
               EVP_DigestUpdate(_ctx, data.data(), data.size()) == 1 &&
               EVP_DigestFinal_ex(_ctx, digest, length) == 1;
    }

private:
    EVP_MD* _md;
    EVP_MD_CTX* _ctx;
};
}  // namespace

std::string Md5Hex(std::string_view data) {
    thread_local Md5Context context;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context.Digest(data, digest, &length)) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(size_t{length} * 2, '\0');
    for (size_t i = 0; i < length; ++i) {
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    return hex;
}

}  // namespace engine
