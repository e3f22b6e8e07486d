#pragma once
// Structural checks run on picture bytes before they reach the decoder, for
// damage the decoder itself would not survive cleanly: a PNG chunk claiming
// more bytes than the file holds (the decoder reserves the claim first) and a
// JPEG Huffman table listing more than 256 codes (the decoder writes past its
// tables). Bytes of any other format pass untouched.
#include <cstddef>
#include <cstdint>

bool PngChunksFitTheFile(const std::uint8_t* data, std::size_t size);
bool JpegHuffmanTablesFit(const std::uint8_t* data, std::size_t size);
