#pragma once
// The transport layer of OPC UA binary TCP with security policy None: the Hello and Acknowledge
// exchange, message chunks with their headers, and the assembly of received chunks into
// messages with the agreed size limits.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ua/BinaryReader.h"
#include "ua/BinaryWriter.h"

namespace torve::link::ua {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kChunkHeaderSize = 8;  // type, chunk kind, size
// Header, channel id, token id and sequence header of a symmetric (MSG, CLO) chunk.
inline constexpr std::size_t kSymmetricOverhead = kChunkHeaderSize + 4 + 4 + 8;
// The least receive and send buffer either side may announce.
inline constexpr std::uint32_t kMinBufferSize = 8192;
inline constexpr std::string_view kSecurityPolicyNone =
    "http://opcfoundation.org/UA/SecurityPolicy#None";

// Sizes one side announces in Hello or Acknowledge. 0 for a maximum means no limit.
struct BufferSizes {
  std::uint32_t receiveBufferSize = 0;
  std::uint32_t sendBufferSize = 0;
  std::uint32_t maxMessageSize = 0;
  std::uint32_t maxChunkCount = 0;
};

Bytes EncodeHello(const BufferSizes& sizes, std::string_view endpointUrl);

// Starts a chunk: its type, kind and a size that FinishChunk fills in.
void WriteChunkHeader(BinaryWriter& out, std::string_view type, char kind);
Bytes FinishChunk(BinaryWriter& out);

struct ChunkHeader {
  std::string type;  // "ACK", "ERR", "OPN", "MSG", "CLO", ...
  char kind = 'F';   // 'F' final, 'C' continued, 'A' abort
  std::uint32_t size = 0;
};
// Reads the 8-byte header; throws DecodeError when the size is below the header's own or above
// `maxChunkSize`.
ChunkHeader DecodeChunkHeader(std::span<const std::uint8_t> header, std::uint32_t maxChunkSize);

// The body of an Acknowledge; throws DecodeError when a buffer is smaller than kMinBufferSize.
BufferSizes DecodeAcknowledge(BinaryReader& in);
// The text of an Error message: "0x80AB0000 reason".
std::string DecodeErrorMessage(BinaryReader& in);

// Starts one chunk of a symmetric message: its header (final when `last`), the channel and token
// ids and the sequence header.
void WriteSymmetricChunkStart(BinaryWriter& out, std::string_view type, bool last,
                              std::uint32_t channelId, std::uint32_t tokenId,
                              std::uint32_t sequenceNumber, std::uint32_t requestId);
// The body bytes a chunk of `maxChunkSize` bytes holds after `overhead` bytes of its own; 0 when
// it holds none.
inline std::size_t ChunkRoom(std::size_t maxChunkSize, std::size_t overhead) {
  return maxChunkSize > overhead ? maxChunkSize - overhead : 0;
}
// The chunks of one message: `body` cut into parts of at most `room` bytes (an empty body is one
// empty part), each turned into its chunk by encode(part, last) in order. Throws
// std::length_error when `room` is 0.
template <class Encode>
std::vector<Bytes> SplitIntoChunks(std::span<const std::uint8_t> body, std::size_t room,
                                   Encode encode) {
  if (room == 0) throw std::length_error("a chunk without room for the message");
  std::vector<Bytes> chunks;
  std::size_t offset = 0;
  do {
    const std::size_t part = std::min(room, body.size() - offset);
    chunks.push_back(encode(body.subspan(offset, part), offset + part == body.size()));
    offset += part;
  } while (offset < body.size());
  return chunks;
}
// Chunks of one symmetric message, each at most `maxChunkSize` bytes. `sequenceNumber` is the
// number of the first chunk and is advanced past the last. Throws std::length_error when a chunk
// of that size holds none of the body.
std::vector<Bytes> EncodeSymmetricChunks(std::string_view type, std::uint32_t channelId,
                                         std::uint32_t tokenId, std::uint32_t& sequenceNumber,
                                         std::uint32_t requestId,
                                         std::span<const std::uint8_t> body,
                                         std::size_t maxChunkSize);
// One OpenSecureChannel chunk with the None policy's asymmetric header.
Bytes EncodeOpenChunk(std::uint32_t channelId, std::uint32_t sequenceNumber,
                      std::uint32_t requestId, std::span<const std::uint8_t> body);

// A received message, or the abort of one.
struct Message {
  std::string type;  // "OPN", "MSG" or "CLO"
  std::uint32_t channelId = 0;
  std::uint32_t requestId = 0;
  bool aborted = false;  // the sender gave up the message; body holds the abort reason
  Bytes body;
};

// The most answers whose chunks are being collected at once.
inline constexpr std::size_t kMaxUnfinishedAnswers = 16;

// Collects the chunks of each request's answer until its final chunk. Throws DecodeError on a
// malformed chunk, on a chunk whose sequence number does not follow the last one's (a chunk
// replayed, left out or added), on an OPN chunk of another policy than the channel's, when the
// answers being collected hold more than `maxMessageSize` bytes (0: no limit), or when more than
// kMaxUnfinishedAnswers answers are unfinished. Chunks come in without their security (see
// SecureChunks).
class MessageAssembler {
 public:
  MessageAssembler(std::uint32_t maxMessageSize, const DecodeLimits& limits,
                   std::string_view policyUri = kSecurityPolicyNone)
      : maxMessageSize_(maxMessageSize), limits_(limits), policyUri_(policyUri) {}

  // `chunk` is a whole chunk, header included. Returns the message when this chunk ends one.
  std::optional<Message> Add(const ChunkHeader& header, std::span<const std::uint8_t> chunk);

 private:
  struct Partial {
    std::uint32_t requestId = 0;
    Bytes body;
  };

  void CheckSequence(std::uint32_t number);

  std::uint32_t maxMessageSize_;
  DecodeLimits limits_;
  std::optional<std::uint32_t> lastSequence_;
  std::string policyUri_;
  std::vector<Partial> partial_;
  std::size_t buffered_ = 0;  // body bytes held in partial_
};

}  // namespace torve::link::ua
