/*
 * Exercises the Crypto helpers against fixed expectations. Key derivation and hashing are checked
 * against digests computed outside the library. Decryption is checked against an envelope built by
 * another AES-GCM implementation. The envelope format is covered through round trips, tampering,
 * wrong key material and boundary lengths. Every test runs through CryptoTest, whose TearDown
 * calls Crypto::setup with the build's provider and platform, so a test that changes them cannot
 * leak its values into the next one. The raw-pointer overloads of encrypt and decrypt hand out a
 * buffer that the caller wipes with secure_memzero and releases with std::free.
 */
#include "Crypto.h"
#include "LumatrelBuildSettings.h"

#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Renders bytes as lowercase hex through QByteArray::toHex, so results compare directly with the
// expected strings in the tables.
std::string toHex(const std::uint8_t* data, std::size_t length)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(length)).toHex().toStdString();
}

// Restores the build's provider and platform after a test that swaps them.
class CryptoTest : public ::testing::Test
{
protected:
    void TearDown() override { Crypto::setup(LUMATREL_PROVIDER_ID, LUMATREL_CRYPTO_PLATFORM); }
};

// Checks that initialize alone copies the build constants into Crypto::provider and
// Crypto::platform, which the pass-phrase overloads of encrypt and decrypt depend on, as
// AnyOtherKeyMaterialFails shows.
TEST_F(CryptoTest, InitializeFillsTheBuildValues)
{
    Crypto::initialize();
    EXPECT_EQ(Crypto::provider, LUMATREL_PROVIDER_ID);
    EXPECT_EQ(Crypto::platform, LUMATREL_CRYPTO_PLATFORM);
}

// Expected keys computed independently with Python:
//   hashlib.pbkdf2_hmac('sha1', provider, hashlib.sha256(passPhrase).digest(), 1000, 32)
TEST_F(CryptoTest, KeyDerivationMatchesKnownAnswers)
{
    const struct
    {
        std::string passPhrase;
        std::string key;
    } rows[] = {
        { "the pass phrase", "21dec5166134acdbd29b5485b34b1ac5ee9b88e33aa97c85e4d8f69c71de2f87" },
        { "", "aa75f343f654d6cab1072d4d5058cd18617d23ab1584a1b03b2f2b961e27c847" },
    };
    // The empty pass phrase row shows that derivation still succeeds on empty input and gives its
    // own key rather than failing.
    for (const auto& row : rows) {
        std::uint8_t key[32];
        ASSERT_TRUE(Crypto::get_key("5fe783ca5701ad31f2b7", row.passPhrase, key, sizeof key));
        EXPECT_EQ(toHex(key, sizeof key), row.key) << row.passPhrase;
    }
}

// An envelope made independently of Mbed TLS (Python's cryptography, AESGCM) with a fixed IV:
//   key = the derivation above for "the pass phrase"; AESGCM(key).encrypt(iv = 00..0b,
//   "known answer ✓", associated data = "lumatrel-desktop-link"); envelope = iv + result.
// A round trip cannot show the layout (IV first, tag last, platform as associated data); this does.
TEST_F(CryptoTest, DecryptsAnEnvelopeMadeElsewhere)
{
    // Installs the provider and platform the Python envelope was made with; TearDown puts the
    // build values back afterwards.
    Crypto::setup("5fe783ca5701ad31f2b7", "lumatrel-desktop-link");
    // The first 12 bytes are the IV 00..0b, the last 16 the GCM tag, and the 16 between them the
    // ciphertext of the 16 UTF-8 bytes of "known answer ✓": 12 + 16 + 16 = 44 bytes.
    const QByteArray known = QByteArray::fromHex(
        "000102030405060708090a0bd5c36b1cfbd70f05023f73bf8808085064ac06ec447cceb915bd41aa35325c64");
    const Bytes envelope(known.begin(), known.end());
    std::string plain;
    ASSERT_TRUE(Crypto::decrypt("the pass phrase", envelope, plain));
    EXPECT_EQ(plain, "known answer \u2713");
}

TEST_F(CryptoTest, HashIsSha256TruncatedOrZeroPadded)
{
    // The SHA-256 digest of "abc", 64 hex characters for 32 bytes.
    const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const struct
    {
        std::size_t length;
        std::string expected;
    } rows[] = {
        { 32, digest },
        { 16, digest.substr(0, 32) },
        { 40, digest + std::string(16, '0') },
    };
    for (const auto& row : rows) {
        // Pre-filling with 0xAA proves that get_hash writes every byte. In the 40-byte row the 8
        // bytes past the digest must come back as 16 hex zeros, not as "aa".
        std::vector<std::uint8_t> output(row.length, 0xAA);
        EXPECT_TRUE(Crypto::get_hash("abc", output.data(), output.size()));
        EXPECT_EQ(toHex(output.data(), output.size()), row.expected) << row.length;
    }
}

TEST_F(CryptoTest, EnvelopeIsPlainTextPlus28BytesAndRoundTrips)
{
    // The lengths straddle the 28-byte overhead and reach 256 KiB; 1000 bytes of text, for
    // example, give a 1028-byte envelope.
    for (std::size_t length : { 1u, 27u, 28u, 1000u, 262144u }) {
        const std::string plain(length, 'x');
        Bytes envelope;
        ASSERT_TRUE(Crypto::encrypt("phrase", plain, envelope));
        EXPECT_EQ(envelope.size(), length + 28);
        std::string decrypted;
        ASSERT_TRUE(Crypto::decrypt("phrase", envelope, decrypted));
        EXPECT_EQ(decrypted, plain);
    }
}

TEST_F(CryptoTest, EmptyInputsGiveEmptyOutputs)
{
    // Both outputs start non-empty, so the test sees that empty input clears the output instead of
    // leaving it alone as the failure cases do.
    Bytes envelope { 1, 2, 3 };
    EXPECT_TRUE(Crypto::encrypt("phrase", std::string(), envelope));
    EXPECT_TRUE(envelope.empty());

    std::string plain = "previous";
    EXPECT_TRUE(Crypto::decrypt("phrase", Bytes(), plain));
    EXPECT_TRUE(plain.empty());
}

TEST_F(CryptoTest, ShortEnvelopesFailAndLeaveTheOutputAlone)
{
    // Every length below 28 is shorter than IV plus tag, so decrypt must refuse without touching
    // plain.
    for (std::size_t length = 1; length < 28; ++length) {
        std::string plain = "unchanged";
        EXPECT_FALSE(Crypto::decrypt("phrase", Bytes(length, 0), plain)) << length;
        EXPECT_EQ(plain, "unchanged");
    }
}

// The string overload turns empty text into an empty envelope. The raw overload is used here to
// build a real 28-byte envelope of nothing, which decrypt must accept as empty text rather than
// reject as too short.
TEST_F(CryptoTest, A28ByteEnvelopeOfAnEmptyTextDecrypts)
{
    std::uint8_t key[32];
    ASSERT_TRUE(Crypto::get_key(Crypto::provider, "phrase", key, sizeof key));
    std::uint8_t* raw = nullptr;
    std::size_t rawLength = 0;
    ASSERT_TRUE(Crypto::encrypt(raw, rawLength, nullptr, 0, key, sizeof key));
    ASSERT_NE(raw, nullptr);
    const Bytes envelope(raw, raw + rawLength);
    // The raw buffer belongs to the caller: wipe it, then release it with std::free.
    Crypto::secure_memzero(raw, rawLength);
    std::free(raw);

    EXPECT_EQ(envelope.size(), 28u);
    std::string plain = "previous";
    EXPECT_TRUE(Crypto::decrypt("phrase", envelope, plain));
    EXPECT_TRUE(plain.empty());
}

TEST_F(CryptoTest, RawDecryptFailureHandsOutNoBuffer)
{
    // 40 bytes is past the 28-byte minimum, so this failure is not the short-envelope case. The
    // output starts null so the test sees that no buffer is handed out.
    const std::uint8_t key[32] = {};
    const std::uint8_t garbage[40] = {};
    std::uint8_t* output = nullptr;
    std::size_t length = 99;
    EXPECT_FALSE(Crypto::decrypt(output, length, garbage, sizeof garbage, key, sizeof key));
    EXPECT_EQ(output, nullptr);
}

TEST_F(CryptoTest, TwoEncryptionsDifferAndBothDecrypt)
{
    Bytes first;
    Bytes second;
    ASSERT_TRUE(Crypto::encrypt("phrase", "same text", first));
    ASSERT_TRUE(Crypto::encrypt("phrase", "same text", second));
    // Equal text and pass phrase still give different envelopes, so each encryption draws its own
    // IV, and both must decrypt.
    EXPECT_NE(first, second);
    for (const Bytes& envelope : { first, second }) {
        std::string plain;
        ASSERT_TRUE(Crypto::decrypt("phrase", envelope, plain));
        EXPECT_EQ(plain, "same text");
    }
}

TEST_F(CryptoTest, FlippingAnyByteFailsAuthentication)
{
    Bytes envelope;
    ASSERT_TRUE(Crypto::encrypt("phrase", "a short secret", envelope));
    // Flipping the lowest bit at each position in turn covers the IV, the ciphertext and the tag.
    // Every change must fail and leave plain as it was.
    for (std::size_t index = 0; index < envelope.size(); ++index) {
        Bytes tampered = envelope;
        tampered[index] ^= 0x01;
        std::string plain = "unchanged";
        EXPECT_FALSE(Crypto::decrypt("phrase", tampered, plain)) << "byte " << index;
        EXPECT_EQ(plain, "unchanged");
    }
}

TEST_F(CryptoTest, AnyOtherKeyMaterialFails)
{
    Bytes envelope;
    ASSERT_TRUE(Crypto::encrypt("phrase", "secret", envelope));

    const struct
    {
        const char* name;
        std::string passPhrase;
        std::string provider;
        std::string platform;
    } rows[] = {
        { "pass phrase", "Phrase", LUMATREL_PROVIDER_ID, LUMATREL_CRYPTO_PLATFORM },
        { "provider", "phrase", "00000000000000000000", LUMATREL_CRYPTO_PLATFORM },
        { "platform", "phrase", LUMATREL_PROVIDER_ID, "another-platform" },
    };
    // Each row differs from the encryption's key material in exactly one of pass phrase, provider
    // or platform; TearDown undoes the last setup.
    for (const auto& row : rows) {
        Crypto::setup(row.provider, row.platform);
        std::string plain;
        EXPECT_FALSE(Crypto::decrypt(row.passPhrase, envelope, plain)) << row.name;
    }
}

TEST_F(CryptoTest, TextPairKeepsNonAsciiText)
{
    // Mixes Cyrillic, CJK, a dash and accented letters so the UTF-8 length differs from the
    // QString length. The size check uses toUtf8().size() + 28 for that reason.
    const QString text = QStringLiteral("Привет, 世界 — ünïcödé ✓");
    QByteArray envelope = "previous";
    ASSERT_TRUE(Crypto::encrypt(QStringLiteral("пароль"), text, envelope));
    EXPECT_EQ(envelope.size(), text.toUtf8().size() + 28);

    QString plain;
    ASSERT_TRUE(Crypto::decrypt(QStringLiteral("пароль"), envelope, plain));
    EXPECT_EQ(plain, text);

    // A wrong pass phrase must fail and leave the QString output untouched, just like the byte
    // overloads.
    QString untouched = QStringLiteral("unchanged");
    EXPECT_FALSE(Crypto::decrypt(QStringLiteral("other"), envelope, untouched));
    EXPECT_EQ(untouched, QStringLiteral("unchanged"));
}

TEST_F(CryptoTest, SecureMemzeroClearsEveryByte)
{
    std::uint8_t buffer[64];
    // Fills with 1..64, none of them zero, so any byte the wipe skipped would show.
    for (std::size_t i = 0; i < sizeof buffer; ++i) {
        buffer[i] = static_cast<std::uint8_t>(i + 1);
    }
    Crypto::secure_memzero(buffer, sizeof buffer);
    for (std::uint8_t byte : buffer) {
        EXPECT_EQ(byte, 0);
    }
}

} // namespace
