// Fuzzes the stream's decoder with hostile byte streams that arrive in arbitrary reads.
//
// Input: a mode byte, then
//  - even mode: segments, each a header byte and up to 64 bytes. The header gives the segment's
//    length (low 6 bits, plus one) and how often it repeats within one read (top 2 bits: 1, 64,
//    1024 or 16384 times), so small inputs reach the 64 KiB and 1 MiB limits;
//  - odd mode: the rest is a plain text that is encrypted and framed properly, which takes the
//    JSON parsing behind the authentication.
//
// Checked besides memory errors: the incremental decoder gives exactly what a decoder that
// rescans from scratch gives, the buffer stays bounded after every read, and every decoded
// message travels through serialize and deserialize again.
#include "Crypto.h"
#include "LumatrelBuildSettings.h"
#include "MessagesStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Decoded
{
    std::vector<int> results;
    std::vector<QVariantMap> messages;
};

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void drain(QByteArray& buffer, MessagesStream::DecoderState& state, bool incremental, Decoded& decoded)
{
    for (;;) {
        QVariantMap message;
        MessagesStream::DecoderState fresh;
        const int result = MessagesStream::deserialize(buffer, message, incremental ? state : fresh);
        decoded.results.push_back(result);
        if (result == MessagesStream::NeedMoreData) {
            break;
        }
        if (result == MessagesStream::MessageDecoded) {
            decoded.messages.push_back(message);
        }
    }
    check(buffer.size() <= 4 + MessagesStream::maxEnvelopeBytes);
}

void checkRoundTrip(const QVariantMap& message)
{
    QByteArray frame = MessagesStream::serialize(message);
    check(!frame.isEmpty());
    QVariantMap again;
    check(MessagesStream::deserialize(frame, again) == MessagesStream::MessageDecoded);
    check(again.keys() == message.keys());
    check(frame.isEmpty());
}

void fuzzReads(const std::uint8_t* data, std::size_t size)
{
    static const int repeats[] = { 1, 64, 1024, 16384 };
    QByteArray incrementalBuffer;
    QByteArray rescanBuffer;
    MessagesStream::DecoderState state;
    Decoded incremental;
    Decoded rescan;

    std::size_t offset = 0;
    while (offset < size) {
        const std::uint8_t header = data[offset++];
        const std::size_t length = std::min<std::size_t>((header & 0x3f) + 1, size - offset);
        const QByteArray piece(reinterpret_cast<const char*>(data + offset), static_cast<int>(length));
        offset += length;
        const QByteArray read = piece.repeated(repeats[header >> 6]);

        incrementalBuffer.append(read);
        rescanBuffer.append(read);
        drain(incrementalBuffer, state, true, incremental);
        drain(rescanBuffer, state, false, rescan);
        check(incrementalBuffer == rescanBuffer);
    }
    check(incremental.results == rescan.results);
    check(incremental.messages == rescan.messages);
    for (const QVariantMap& message : incremental.messages) {
        checkRoundTrip(message);
    }
}

void fuzzPlainText(const std::uint8_t* data, std::size_t size)
{
    const std::string passPhrase = std::string(LUMATREL_VERSION) + ":" + LUMATREL_PROVIDER_ID + ":" + LUMATREL_PLATFORM;
    std::vector<std::uint8_t> envelope;
    check(Crypto::encrypt(passPhrase, std::string(reinterpret_cast<const char*>(data), size), envelope));
    QByteArray buffer = MessagesStream::_head
        + QByteArray(reinterpret_cast<const char*>(envelope.data()), static_cast<int>(envelope.size()))
        + MessagesStream::_tail;
    QVariantMap message;
    const int result = MessagesStream::deserialize(buffer, message);
    check(result != MessagesStream::NeedMoreData);
    if (result == MessagesStream::MessageDecoded) {
        checkRoundTrip(message);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Crypto::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    if (data[0] & 1) {
        fuzzPlainText(data + 1, size - 1);
    } else {
        fuzzReads(data + 1, size - 1);
    }
    return 0;
}
