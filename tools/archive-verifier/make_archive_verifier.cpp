// Turns the archive password into the verifier the program carries (see
// src/core/extract/archive_password.h for its form). Run by CMake while configuring, before
// anything of the project is built, so it needs only OpenSSL.
//
// The password comes from the environment variable HALVION_ARCHIVE_VERIFIER_PASSWORD, never from
// the command line (where other users of the machine could read it). With the path of an existing
// verifier that already fits the password, that verifier is printed unchanged (same salt), so a
// reconfigure does not rebuild the program.
//
// Usage: make_archive_verifier [existing-verifier-file]   prints the verifier on stdout.

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char *algorithm = "PBKDF2-HMAC-SHA256";
constexpr int iterations = 200000;
constexpr int saltBytes = 16;
constexpr int digestBytes = 32;

using Bytes = std::vector<unsigned char>;

std::string toHex(const Bytes &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    return hex;
}

bool fromHex(const std::string &hex, Bytes &bytes)
{
    if (hex.empty() || hex.size() % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned int value = 0;
        if (std::sscanf(hex.substr(i, 2).c_str(), "%2x", &value) != 1)
            return false;
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

bool derive(const std::string &password, const Bytes &salt, int count, Bytes &digest)
{
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), count, EVP_sha256(),
                             static_cast<int>(digest.size()), digest.data())
            == 1;
}

// The existing verifier when it was made from this password.
bool fits(const char *path, const std::string &password, std::string &text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    std::istringstream lines(text);
    std::string name, count, saltHex, digestHex;
    if (!std::getline(lines, name) || !std::getline(lines, count) || !std::getline(lines, saltHex)
        || !std::getline(lines, digestHex) || name != algorithm)
        return false;
    Bytes salt, stored;
    const int storedCount = std::atoi(count.c_str());
    if (storedCount != iterations || !fromHex(saltHex, salt) || !fromHex(digestHex, stored))
        return false;
    Bytes digest(stored.size());
    return derive(password, salt, storedCount, digest)
            && CRYPTO_memcmp(digest.data(), stored.data(), digest.size()) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    const char *given = std::getenv("HALVION_ARCHIVE_VERIFIER_PASSWORD");
    if (!given || !*given) {
        std::fprintf(stderr,
                     "make_archive_verifier: HALVION_ARCHIVE_VERIFIER_PASSWORD is not set\n");
        return 2;
    }
    const std::string password(given);

    std::string existing;
    if (argc > 1 && fits(argv[1], password, existing)) {
        std::fputs(existing.c_str(), stdout);
        return 0;
    }

    Bytes salt(saltBytes);
    Bytes digest(digestBytes);
    if (RAND_bytes(salt.data(), saltBytes) != 1 || !derive(password, salt, iterations, digest)) {
        std::fprintf(stderr, "make_archive_verifier: the crypto library failed\n");
        return 1;
    }
    std::printf("%s\n%d\n%s\n%s\n", algorithm, iterations, toHex(salt).c_str(),
                toHex(digest).c_str());
    return 0;
}
