// primgen <output.cpp>: writes the built-in primitive mesh blocks as a
// source file the engine compiles in (engine/primitives/primitiveblocks.h).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "primitiveshapes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: primgen <output.cpp>\n");
    return 2;
  }
  const std::filesystem::path target = argv[1];
  // Kept beside the target, so the rename below stays inside one folder and a half-written source
  // does not appear under the final name.
  const std::filesystem::path temporary = target.string() + ".tmp";
  const std::vector<PrimitiveShape> shapes = BuildPrimitiveShapes();
  {
    // The surrounding braces close the stream before the rename.
    std::ofstream out(temporary, std::ios::trunc);
    out << "// Made by primgen at build time: the built-in primitive mesh blocks.\n"
        << "#include \"engine/primitives/primitiveblocks.h\"\n\nnamespace {\n\n";
    for (std::size_t n = 0; n < shapes.size(); ++n) {
      out << "alignas(16) const std::uint8_t kBlock" << n + 1 << "[] = {";
      // Bytes go out as int, since a stream prints std::uint8_t as a character; a new line starts
      // every 24 values.
      for (std::size_t i = 0; i < shapes[n].block.size(); ++i)
        out << (i % 24 == 0 ? "\n    " : " ") << static_cast<int>(shapes[n].block[i]) << ",";
      out << "\n};\n\n";
    }
    // Table rows follow the order of `shapes` and repeat the n + 1 numbering of the arrays above.
    // More shapes than kPrimitiveTypeCount would not compile.
    out << "}  // namespace\n\nconst PrimitiveBlock kPrimitiveBlocks[kPrimitiveTypeCount] = {\n";
    for (std::size_t n = 0; n < shapes.size(); ++n)
      out << "    {\"" << shapes[n].name << "\", kBlock" << n + 1 << ", sizeof kBlock" << n + 1 << "},\n";
    out << "};\n";
    // Stream errors stick, so this one test also catches a failed open or an earlier failed write.
    if (!out.flush()) {
      std::fprintf(stderr, "primgen: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::fprintf(stderr, "primgen: cannot write %s: %s\n", target.c_str(), error.message().c_str());
    return 1;
  }
  return 0;
}
