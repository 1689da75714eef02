/*
 * Encodes outgoing chunks and turns received ones back into messages. Each encoder starts a chunk
 * with a zero size, appends its fields and ends in FinishChunk, which patches the size. On
 * receipt, DecodeChunkHeader checks the eight header bytes, and MessageAssembler::Add then takes
 * that header with the whole chunk. The assembler keeps the last sequence number and the
 * unfinished bodies by request id, so chunks must reach it in the order they arrived.
 */
#include "ua/Framing.h"

#include <algorithm>

#include "torve/link/StatusCodeText.h"
#include "ua/BinaryWriter.h"

namespace torve::link::ua {
namespace {

constexpr std::uint32_t kProtocolVersion = 0;

}  // namespace

// The type must be three characters and the writer empty: type and kind then fill bytes 0 to 3,
// which puts the size at offset 4, where FinishChunk patches it.
void WriteChunkHeader(BinaryWriter& out, std::string_view type, char kind) {
  out.Bytes(type);
  out.Byte(static_cast<std::uint8_t>(kind));
  out.UInt32(0);  // size, patched once the chunk is complete
}

// Must come after the last field is written, since the size counts the whole chunk, header
// included: a symmetric chunk with 10 body bytes gets 34.
Bytes FinishChunk(BinaryWriter& out) {
  out.PatchUInt32(4, static_cast<std::uint32_t>(out.Size()));
  return out.Take();
}

Bytes EncodeHello(const BufferSizes& sizes, std::string_view endpointUrl) {
  BinaryWriter out;
  WriteChunkHeader(out, "HEL", 'F');
  out.UInt32(kProtocolVersion);
  out.UInt32(sizes.receiveBufferSize);
  out.UInt32(sizes.sendBufferSize);
  out.UInt32(sizes.maxMessageSize);
  out.UInt32(sizes.maxChunkCount);
  out.String(endpointUrl);
  return FinishChunk(out);
}

ChunkHeader DecodeChunkHeader(std::span<const std::uint8_t> header, std::uint32_t maxChunkSize) {
  BinaryReader in(header, {});
  ChunkHeader chunk;
  chunk.type = in.Bytes(3);
  chunk.kind = static_cast<char>(in.Byte());
  chunk.size = in.UInt32();
  if (chunk.size < kChunkHeaderSize) throw DecodeError("chunk shorter than its header");
  // A size equal to the limit passes; with a limit of 65536, 65537 throws.
  if (chunk.size > maxChunkSize) throw DecodeError("chunk larger than agreed");
  if (chunk.kind != 'F' && chunk.kind != 'C' && chunk.kind != 'A') {
    throw DecodeError("unknown chunk kind");
  }
  return chunk;
}

BufferSizes DecodeAcknowledge(BinaryReader& in) {
  // Read only to move the reader on to the sizes; the reader must already stand past the chunk
  // header.
  in.UInt32();  // protocol version
  BufferSizes sizes;
  sizes.receiveBufferSize = in.UInt32();
  sizes.sendBufferSize = in.UInt32();
  sizes.maxMessageSize = in.UInt32();
  sizes.maxChunkCount = in.UInt32();
  // Smaller buffers would leave a chunk too little room for its headers and security.
  if (sizes.receiveBufferSize < kMinBufferSize || sizes.sendBufferSize < kMinBufferSize) {
    throw DecodeError("buffer sizes below " + std::to_string(kMinBufferSize) + " bytes");
  }
  return sizes;
}

std::string DecodeErrorMessage(BinaryReader& in) {
  // Status and reason are read in separate statements because the operands of one expression could
  // be evaluated in either order.
  const std::uint32_t status = in.UInt32();
  const std::string reason = in.String();
  return StatusCodeText(status) + " " + reason;
}

// Writes exactly kSymmetricOverhead bytes, 8 + 4 + 4 + 8 = 24. EncodeSymmetricChunks computes its
// room from that constant, so the two must change together.
void WriteSymmetricChunkStart(BinaryWriter& out, std::string_view type, bool last,
                              std::uint32_t channelId, std::uint32_t tokenId,
                              std::uint32_t sequenceNumber, std::uint32_t requestId) {
  WriteChunkHeader(out, type, last ? 'F' : 'C');
  out.UInt32(channelId);
  out.UInt32(tokenId);
  out.UInt32(sequenceNumber);
  out.UInt32(requestId);
}

std::vector<Bytes> EncodeSymmetricChunks(std::string_view type, std::uint32_t channelId,
                                         std::uint32_t tokenId, std::uint32_t& sequenceNumber,
                                         std::uint32_t requestId,
                                         std::span<const std::uint8_t> body,
                                         std::size_t maxChunkSize) {
  // With chunks of 8192 bytes the room is 8168, so a body of 10000 becomes a 'C' chunk with 8168
  // bytes and an 'F' chunk with 1832. Both carry the same request id, and a sequence number of 5
  // ends at 7 for the caller.
  return SplitIntoChunks(
      body, ChunkRoom(maxChunkSize, kSymmetricOverhead), [&](auto part, bool last) {
        BinaryWriter out;
        WriteSymmetricChunkStart(out, type, last, channelId, tokenId, sequenceNumber++, requestId);
        out.Bytes({reinterpret_cast<const char*>(part.data()), part.size()});
        return FinishChunk(out);
      });
}

// The body goes into one final chunk whatever its length, matching Add, which refuses an OPN of
// any other kind.
Bytes EncodeOpenChunk(std::uint32_t channelId, std::uint32_t sequenceNumber,
                      std::uint32_t requestId, std::span<const std::uint8_t> body) {
  BinaryWriter out;
  WriteChunkHeader(out, "OPN", 'F');
  out.UInt32(channelId);
  out.String(kSecurityPolicyNone);
  out.NullString();  // sender certificate
  out.NullString();  // receiver certificate thumbprint
  out.UInt32(sequenceNumber);
  out.UInt32(requestId);
  out.Bytes({reinterpret_cast<const char*>(body.data()), body.size()});
  return FinishChunk(out);
}

// The first number is accepted whatever it is. After 7 only 8 passes; after 4294966300 either
// 4294966301 or a number below 1024 does.
void MessageAssembler::CheckSequence(std::uint32_t number) {
  // Numbers wrap to a small value after passing 4294966271.
  if (lastSequence_ && number != *lastSequence_ + 1 &&
      !(*lastSequence_ > 4294966271u && number < 1024)) {
    throw DecodeError("sequence number out of order");
  }
  lastSequence_ = number;
}

std::optional<Message> MessageAssembler::Add(const ChunkHeader& header,
                                             std::span<const std::uint8_t> chunk) {
  if (header.type != "OPN" && header.type != "MSG" && header.type != "CLO") {
    throw DecodeError("unexpected message type " + header.type);
  }
  BinaryReader in(chunk, limits_);
  in.Skip(kChunkHeaderSize);
  Message message;
  message.type = header.type;
  message.channelId = in.UInt32();
  if (header.type == "OPN") {
    if (header.kind != 'F') throw DecodeError("open answer in several chunks");
    if (in.String() != policyUri_) throw DecodeError("answer under another security policy");
    in.String();  // sender certificate
    in.String();  // receiver certificate thumbprint
  } else {
    in.UInt32();  // token id
  }
  // Checked before the kind is looked at, so an abort chunk uses up a sequence number too.
  CheckSequence(in.UInt32());
  message.requestId = in.UInt32();
  // The reader runs over the whole chunk, header included, so its position is directly the body's
  // offset in it.
  const std::size_t bodyStart = in.Position();
  const std::span<const std::uint8_t> part = chunk.subspan(bodyStart);

  auto found = std::find_if(partial_.begin(), partial_.end(),
                            [&](const Partial& p) { return p.requestId == message.requestId; });
  // An abort drops what was collected for the request and releases its bytes from buffered_. It is
  // reported even when nothing had been collected.
  if (header.kind == 'A') {
    if (found != partial_.end()) {
      buffered_ -= found->body.size();
      partial_.erase(found);
    }
    message.aborted = true;
    message.body.assign(part.begin(), part.end());
    return message;
  }
  if (found == partial_.end()) {
    // The client has only a few requests out at once: more unfinished answers are a hostile
    // stream, whose search would slow every chunk.
    if (partial_.size() >= kMaxUnfinishedAnswers) throw DecodeError("too many unfinished answers");
    // push_back may move the elements, so found is set again. A message of a single chunk passes
    // through partial_ as well.
    partial_.push_back({message.requestId, {}});
    found = partial_.end() - 1;
  }
  buffered_ += part.size();
  // Chunks of different answers may interleave; together they may not hold more than one
  // message of the largest size.
  if (maxMessageSize_ != 0 && buffered_ > maxMessageSize_) {
    throw DecodeError("message larger than agreed");
  }
  found->body.insert(found->body.end(), part.begin(), part.end());
  if (header.kind == 'C') return std::nullopt;
  // The size must be taken off before the move empties the body, or buffered_ would keep counting
  // finished messages.
  buffered_ -= found->body.size();
  message.body = std::move(found->body);
  partial_.erase(found);
  return message;
}

}  // namespace torve::link::ua
