/*
 * Checks the setters of SceneRecord and two copy helpers for bytes and 16-bit indices. The setters
 * turn raw input into stored fields, and the cases concentrate on their edges: unterminated names,
 * opacities out of range, unknown blend kinds and null arrays.
 */
#include "foundation/engine/scenerecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/files/bytecopy.h"

namespace {

TEST(SceneRecordTest, NameTextsAreReadOneAfterTheOther) {
  const char buffer[] = "chrome\0glass_tint\0unterminated";
  const char* end = buffer + sizeof(buffer) - 1;  // leave out the literal's own terminator
  SceneRecord record;
  // The result points just past the terminating zero, ready for the next call: 6 letters and the
  // zero give 7, then 10 letters and the zero give 18.
  const char* next = record.SetNameText(buffer, end);
  EXPECT_EQ(record.name, "chrome");
  ASSERT_EQ(next, buffer + 7);
  next = record.SetNameText(next, end);
  EXPECT_EQ(record.name, "glass_tint");
  ASSERT_EQ(next, buffer + 18);
  // No terminator before the end: refused, the name stays.
  EXPECT_EQ(record.SetNameText(next, end), nullptr);
  EXPECT_EQ(record.name, "glass_tint");
  EXPECT_EQ(record.SetNameText(end, end), nullptr);
}

TEST(SceneRecordTest, OpacityAndItsColourWord) {
  struct Case {
    float opacity;
    std::uint32_t word;
  };
  // The opacity times 255 is cut to a whole number and repeated in all four bytes: 0.5 gives
  // 127.5, so 0x7F, and 0.999 gives 254.7, so 0xFE.
  const Case cases[] = {{0.0f, 0}, {0.5f, 0x7F7F7F7F}, {1.0f, 0xFFFFFFFF}, {0.999f, 0xFEFEFEFE},
                        // Out of range: each byte held to 0..255.
                        {1.5f, 0xFFFFFFFF}, {-0.2f, 0}};
  for (const Case& c : cases) {
    SceneRecord record;
    record.SetOpacity(c.opacity);
    // Only the colour word is clamped; the opacity field keeps the value as given, even 1.5 or
    // -0.2.
    EXPECT_EQ(record.opacity, c.opacity);
    EXPECT_EQ(record.colourWord, c.word) << c.opacity;
  }
}

TEST(SceneRecordTest, BlendKindsAndUnknownKinds) {
  const std::int32_t expected[] = {191, 127, 63, 1};
  SceneRecord record;
  for (int kind = 0; kind < 4; ++kind) {
    record.SetBlendKind(kind);
    EXPECT_EQ(record.blendValue, expected[kind]);
  }
  record.SetBlendKind(4);
  EXPECT_EQ(record.blendValue, 1);
  record.SetBlendKind(-1);
  EXPECT_EQ(record.blendValue, 1);
}

TEST(SceneRecordTest, IntArrayIsAnOwnedCopy) {
  std::int32_t values[] = {4, 8, 15, 16};
  SceneRecord record;
  record.SetIntArray(values, 4);
  values[0] = 99;
  EXPECT_EQ(record.intArray, (std::vector<std::int32_t>{4, 8, 15, 16}));
  EXPECT_EQ(record.intCount, 4);
  record.SetIntArray(values, 2);
  EXPECT_EQ(record.intArray, (std::vector<std::int32_t>{99, 8}));
  EXPECT_EQ(record.intCount, 2);
  // A null source empties the array and sets the count to 0, whatever count was passed.
  record.SetIntArray(nullptr, 3);
  EXPECT_TRUE(record.intArray.empty());
  EXPECT_EQ(record.intCount, 0);
}

TEST(ByteCopyTest, CopiesAndRebasesIndices) {
  char text[] = "abcdef";
  // Copying byte by byte from the front would read positions already overwritten and give
  // "ababaf".
  CopyBytes(text + 2, text, 3);  // overlapping
  EXPECT_STREQ(text, "ababcf");

  const std::uint16_t source[] = {0, 7, 65535, 100};
  std::uint16_t destination[4] = {};
  // The return value is the source position after the last index read. Sums wrap at 16 bits, so
  // 65535 + 1 becomes 0.
  EXPECT_EQ(AddOffsetShorts(destination, source, 4, 1), source + 4);
  EXPECT_EQ(std::vector<std::uint16_t>(destination, destination + 4), (std::vector<std::uint16_t>{1, 8, 0, 101}));
  EXPECT_EQ(AddOffsetShorts(destination, source, 0, 5), source);
  EXPECT_EQ(destination[0], 1);
}

}  // namespace
