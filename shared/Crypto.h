#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One authenticated-encryption format for both programs: AES-256-GCM under a key that PBKDF2
// (HMAC-SHA-1) derives from a pass phrase, plus SHA-256 and the wiping of secret buffers.
//
// Envelope of an n-byte plain text, n + 28 bytes: 12-byte IV | cipher text | 16-byte tag.
// Nothing is cached: every call derives its key and builds its own Mbed TLS contexts, so after
// initialize() the functions may run on any thread at the same time.
class Crypto
{
public:
    Crypto() = delete;

    static constexpr std::size_t keyLength = 32;
    static constexpr std::size_t ivLength = 12;
    static constexpr std::size_t tagLength = 16;
    static constexpr std::size_t envelopeOverhead = ivLength + tagLength;

    // PBKDF2 password of every key; empty until initialize() runs.
    static std::string provider;
    // Additional authenticated data of every encryption; empty until initialize() runs.
    static std::string platform;

    // Fills provider and platform from the build settings, once per process.
    static void initialize();
    static void setup(const std::string& provider, const std::string& platform);

    // An empty plain text gives an empty output (no envelope) and true.
    // On failure the output keeps its previous contents.
    static bool encrypt(const std::string& passPhrase, const std::string& plainText, std::vector<std::uint8_t>& output);
    // An empty envelope gives an empty text and true; 1 to 27 bytes or a failed tag check give false.
    static bool decrypt(const std::string& passPhrase, const std::vector<std::uint8_t>& envelope, std::string& output);

    // The same on the UTF-8 bytes of the texts.
    static bool encrypt(const QString& passPhrase, const QString& plainText, QByteArray& output);
    static bool decrypt(const QString& passPhrase, const QByteArray& envelope, QString& output);

    // Raw forms: `output` must come in null. On success it receives a buffer allocated with
    // std::malloc that the caller must wipe with secure_memzero and release with std::free.
    // On failure it stays null.
    static bool encrypt(std::uint8_t*& output, std::size_t& outputLength, const std::uint8_t* plain,
        std::size_t plainLength, const std::uint8_t* key, std::size_t keyLength);
    static bool decrypt(std::uint8_t*& output, std::size_t& outputLength, const std::uint8_t* envelope,
        std::size_t envelopeLength, const std::uint8_t* key, std::size_t keyLength);

    // key = PBKDF2-HMAC-SHA-1(password, salt = SHA-256(passPhrase), 1000 iterations).
    static bool get_key(
        const std::string& password, const std::string& passPhrase, std::uint8_t* key, std::size_t keyLength);
    // SHA-256 of the data; the output is zero-filled, then takes up to 32 digest bytes.
    static bool get_hash(const std::string& data, std::uint8_t* output, std::size_t outputLength);
    // Byte-wise writes through a volatile pointer, so the compiler cannot drop them.
    static void secure_memzero(volatile void* buffer, std::size_t length);
};
