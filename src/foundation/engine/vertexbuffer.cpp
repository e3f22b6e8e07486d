/*
 * Finds a stream by kind; a slot whose kind is 0 counts as empty.
 */
#include "foundation/engine/vertexbuffer.h"

VertexStream* VertexBuffer::Stream(std::uint32_t kind) {
  if (kind == 0) {
    // Slot order makes an interleaved stream win over the component streams.
    for (VertexStream& stream : streams)
      if (stream.kind != 0) return &stream;
    return nullptr;
  }
  const int slot = SlotOf(kind);
  if (slot < 0 || streams[slot].kind == 0) return nullptr;
  return &streams[slot];
}
