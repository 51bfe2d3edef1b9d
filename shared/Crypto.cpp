/*
 * Encrypts and decrypts text into the envelope format with AES-256-GCM through Mbed TLS. The
 * string and Qt overloads derive a key from provider and the pass phrase with get_key, hand it to
 * the raw forms, and wipe the key and every intermediate copy of the text on each path. The raw
 * forms build and free their own cipher and random contexts on every call. initialize() must run
 * before any key is derived, because provider is the PBKDF2 password and platform is the
 * additional authenticated data of every envelope.
 */
#include "Crypto.h"

#include "LumatrelBuildSettings.h"

#include <algorithm>
#include <cstdlib>
#include <mbedtls/cipher.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/md.h>
#include <mbedtls/pkcs5.h>
#include <mbedtls/sha256.h>
#include <mutex>

std::string Crypto::provider;
std::string Crypto::platform;

namespace {

// Makes initialize() run setup exactly once, even when several threads call it at the same time.
std::once_flag crypto_initialized;

constexpr unsigned int keyDerivationIterations = 1000;
// The SHA-256 digest size, used for both the salt and the hash buffers.
constexpr std::size_t digestLength = 32;

// A view of the string's bytes, not a copy, so it is valid only while the string lives and is
// unchanged.
const std::uint8_t* bytesOf(const std::string& text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Wipes and releases a raw buffer handed out by the raw encrypt/decrypt.
void releaseBuffer(std::uint8_t*& buffer, std::size_t length)
{
    // Nulling the pointer makes a second release a no-op, and a null buffer is skipped on failure
    // paths.
    if (buffer) {
        Crypto::secure_memzero(buffer, length);
        std::free(buffer);
        buffer = nullptr;
    }
}

// The cipher layer refuses a null output buffer even for zero bytes, so allocate at least one.
std::uint8_t* allocateZeroed(std::size_t length)
{
    return static_cast<std::uint8_t*>(std::calloc(std::max<std::size_t>(length, 1), 1));
}

} // namespace

void Crypto::initialize()
{
    // Concurrent first callers block until setup finishes. A direct call to setup() later still
    // overwrites both values.
    std::call_once(crypto_initialized, [] { setup(LUMATREL_PROVIDER_ID, LUMATREL_CRYPTO_PLATFORM); });
}

void Crypto::setup(const std::string& providerValue, const std::string& platformValue)
{
    provider = providerValue;
    platform = platformValue;
}

bool Crypto::encrypt(const std::string& passPhrase, const std::string& plainText, std::vector<std::uint8_t>& output)
{
    // An empty text is handled before any key derivation. Its empty output is what decrypt maps
    // back to an empty text.
    if (plainText.empty()) {
        output.clear();
        return true;
    }
    // The key lives on the stack and is wiped on every path, success and failure.
    std::uint8_t key[keyLength];
    if (!get_key(provider, passPhrase, key, keyLength)) {
        secure_memzero(key, keyLength);
        return false;
    }
    std::uint8_t* envelope = nullptr;
    std::size_t envelopeLength = 0;
    const bool encrypted = encrypt(envelope, envelopeLength, bytesOf(plainText), plainText.size(), key, keyLength);
    secure_memzero(key, keyLength);
    if (!encrypted) {
        return false;
    }
    // The previous contents are wiped before assign, because assign may reuse or free that storage
    // without clearing it.
    if (!output.empty()) {
        secure_memzero(output.data(), output.size());
    }
    // Example: a 5-byte text gives a 33-byte envelope (12 + 5 + 16).
    output.assign(envelope, envelope + envelopeLength);
    releaseBuffer(envelope, envelopeLength);
    return true;
}

bool Crypto::decrypt(const std::string& passPhrase, const std::vector<std::uint8_t>& envelope, std::string& output)
{
    // The mirror of encrypt's empty case, so an empty envelope never reaches the length check that
    // would reject it.
    if (envelope.empty()) {
        output.clear();
        return true;
    }
    std::uint8_t key[keyLength];
    if (!get_key(provider, passPhrase, key, keyLength)) {
        secure_memzero(key, keyLength);
        return false;
    }
    std::uint8_t* plain = nullptr;
    std::size_t plainLength = 0;
    const bool decrypted = decrypt(plain, plainLength, envelope.data(), envelope.size(), key, keyLength);
    secure_memzero(key, keyLength);
    if (!decrypted) {
        return false;
    }
    output.assign(reinterpret_cast<const char*>(plain), plainLength);
    releaseBuffer(plain, plainLength);
    return true;
}

bool Crypto::encrypt(const QString& passPhrase, const QString& plainText, QByteArray& output)
{
    // The UTF-8 bytes are copied into a std::string for the string overload, and the QByteArray
    // copy is wiped at once.
    QByteArray plainBytes = plainText.toUtf8();
    std::string plain(plainBytes.constData(), plainBytes.size());
    secure_memzero(plainBytes.data(), plainBytes.size());
    std::vector<std::uint8_t> envelope;
    const bool encrypted = encrypt(passPhrase.toStdString(), plain, envelope);
    secure_memzero(plain.data(), plain.size());
    if (!encrypted) {
        return false;
    }
    output.clear();
    // Qt's append takes an int length, hence the cast.
    output.append(reinterpret_cast<const char*>(envelope.data()), static_cast<int>(envelope.size()));
    secure_memzero(envelope.data(), envelope.size());
    return true;
}

bool Crypto::decrypt(const QString& passPhrase, const QByteArray& envelope, QString& output)
{
    // The string overload takes a vector, so the envelope is copied and the copy is wiped
    // afterwards.
    std::vector<std::uint8_t> envelopeCopy(envelope.constBegin(), envelope.constEnd());
    std::string plain;
    const bool decrypted = decrypt(passPhrase.toStdString(), envelopeCopy, plain);
    secure_memzero(envelopeCopy.data(), envelopeCopy.size());
    if (!decrypted) {
        return false;
    }
    output = QString::fromUtf8(plain.data(), static_cast<int>(plain.size()));
    secure_memzero(plain.data(), plain.size());
    return true;
}

bool Crypto::encrypt(std::uint8_t*& output, std::size_t& outputLength, const std::uint8_t* plain,
    std::size_t plainLength, const std::uint8_t* key, std::size_t keyBytes)
{
    // The outputs are reset first, so every failure below leaves them null and zero.
    output = nullptr;
    outputLength = 0;

    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_cipher_context_t cipher;
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&drbg);
    mbedtls_cipher_init(&cipher);

    // Example: a 100-byte text gives a 128-byte buffer: the IV in bytes 0–11, cipher text in
    // 12–111, the tag in 112–127.
    const std::size_t length = plainLength + envelopeOverhead;
    std::uint8_t* buffer = allocateZeroed(length);
    std::size_t written = 0;
    // The && chain stops at the first failing step. The random IV fills the buffer's first 12
    // bytes, and the cipher text and tag follow it. platform is bound as authenticated data, so
    // only the same platform string opens the envelope. written must be exactly n + 16.
    const bool ok = buffer
        && mbedtls_cipher_setup(&cipher, mbedtls_cipher_info_from_type(MBEDTLS_CIPHER_AES_256_GCM)) == 0
        && mbedtls_cipher_setkey(&cipher, key, static_cast<int>(keyBytes * 8), MBEDTLS_ENCRYPT) == 0
        && mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, key, keyBytes) == 0
        && mbedtls_ctr_drbg_random(&drbg, buffer, ivLength) == 0
        && mbedtls_cipher_auth_encrypt_ext(&cipher, buffer, ivLength, bytesOf(platform), platform.size(), plain,
               plainLength, buffer + ivLength, plainLength + tagLength, &written, tagLength)
            == 0
        && written == plainLength + tagLength;

    // The contexts are freed whether or not the chain succeeded, since all three were initialized
    // above.
    mbedtls_cipher_free(&cipher);
    mbedtls_ctr_drbg_free(&drbg);
    mbedtls_entropy_free(&entropy);

    if (!ok) {
        releaseBuffer(buffer, length);
        return false;
    }
    output = buffer;
    outputLength = length;
    return true;
}

bool Crypto::decrypt(std::uint8_t*& output, std::size_t& outputLength, const std::uint8_t* envelope,
    std::size_t envelopeLength, const std::uint8_t* key, std::size_t keyBytes)
{
    output = nullptr;
    outputLength = 0;
    // Fewer than 28 bytes cannot hold an IV and a tag. Example: a 27-byte envelope is refused
    // before any context is built.
    if (!envelope || envelopeLength < envelopeOverhead) {
        return false;
    }

    mbedtls_cipher_context_t cipher;
    mbedtls_cipher_init(&cipher);

    // Example: a 128-byte envelope gives 100 bytes. A 28-byte envelope gives 0: one byte is still
    // allocated and passed as the output size, while written must stay 0.
    const std::size_t length = envelopeLength - envelopeOverhead;
    std::uint8_t* buffer = allocateZeroed(length);
    std::size_t written = 0;
    // Cipher text and tag are contiguous, which is the layout the _ext call expects.
    const bool ok = buffer
        && mbedtls_cipher_setup(&cipher, mbedtls_cipher_info_from_type(MBEDTLS_CIPHER_AES_256_GCM)) == 0
        && mbedtls_cipher_setkey(&cipher, key, static_cast<int>(keyBytes * 8), MBEDTLS_DECRYPT) == 0
        && mbedtls_cipher_auth_decrypt_ext(&cipher, envelope, ivLength, bytesOf(platform), platform.size(),
               envelope + ivLength, envelopeLength - ivLength, buffer, std::max<std::size_t>(length, 1), &written,
               tagLength)
            == 0
        && written == length;

    mbedtls_cipher_free(&cipher);

    // A failed tag check lands here, and the buffer is wiped and freed, so the output stays null.
    if (!ok) {
        releaseBuffer(buffer, length);
        return false;
    }
    output = buffer;
    outputLength = length;
    return true;
}

bool Crypto::get_key(
    const std::string& password, const std::string& passPhrase, std::uint8_t* key, std::size_t keyBytes)
{
    // The key is zeroed first, so a failure leaves zeros rather than stack contents.
    secure_memzero(key, keyBytes);

    std::uint8_t salt[digestLength];
    // The salt depends only on the pass phrase, so the same phrase always derives the same key,
    // which decrypt relies on.
    get_hash(passPhrase, salt, digestLength);

    mbedtls_md_context_t hmac;
    mbedtls_md_init(&hmac);
    // The final 1 sets up the digest in HMAC mode, which PBKDF2 needs.
    const bool ok = mbedtls_md_setup(&hmac, mbedtls_md_info_from_type(MBEDTLS_MD_SHA1), 1) == 0
        && mbedtls_pkcs5_pbkdf2_hmac(&hmac, bytesOf(password), password.size(), salt, digestLength,
               keyDerivationIterations, static_cast<std::uint32_t>(keyBytes), key)
            == 0;
    mbedtls_md_free(&hmac);

    secure_memzero(salt, digestLength);
    return ok;
}

bool Crypto::get_hash(const std::string& data, std::uint8_t* output, std::size_t outputLength)
{
    std::uint8_t digest[digestLength];
    // The last argument 0 selects SHA-256 rather than SHA-224.
    mbedtls_sha256_ret(bytesOf(data), data.size(), digest, 0);
    secure_memzero(output, outputLength);
    // Example: a 16-byte output takes the first 16 digest bytes; a 40-byte output takes all 32 and
    // keeps 8 trailing zeros.
    std::copy_n(digest, std::min(outputLength, digestLength), output);
    secure_memzero(digest, digestLength);
    return true;
}

void Crypto::secure_memzero(volatile void* buffer, std::size_t length)
{
    // Each byte is written through a volatile pointer, so the stores cannot be dropped as dead
    // writes.
    volatile std::uint8_t* bytes = static_cast<volatile std::uint8_t*>(buffer);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = 0;
    }
}
