#pragma once
// Safe file names made from arbitrary texts, and back.
//
// The escaped form is stored on disk and exchanged with peers, so it never
// changes: an unsafe character turns into "+~" followed by its code in two
// lower-case hex digits ("a*b" -> "a+~2ab"); the first letter of a reserved device
// name is escaped the same way ("con.txt" -> "+~63on.txt"); separators, ':' and
// '.' are left alone, so a full path can be escaped in one go, and escaping
// an escaped name changes nothing.
//
// Escaping does not make a name harmless as a path: "..", separators and drive
// prefixes pass through. Build paths from outside names with JoinFileNameInside.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Letters and digits of the current character-class locale (ASCII ones in the
// default locale) and blank ! # $ % & ' ( ) , - . / : ; = @ [ \ ] ^ _ ` { } ~.
bool IsSafeFileNameChar(char c);

// True when the text's first 7 characters, cut at the first '\', '/', ':' or
// '.', are a reserved device name (CON, PRN, AUX, CLOCK$, COM1-9, LPT1-9, NUL;
// case ignored).
bool IsReservedDeviceName(std::string_view text);

// True when the text begins with "+~" and two hexadecimal digits.
bool IsEscapeSequence(std::string_view text);

// Escapes source into destination (a C string of at most capacity bytes with
// its terminator). Pieces that do not fit are left out and the scan goes on.
// Fails (false) only on null pointers or a zero capacity.
bool EscapeFileName(const char* source, char* destination, std::size_t capacity);
std::string EscapeFileName(std::string_view name);

// Decodes every escape sequence of source into destination. False for a null
// argument, or when the destination is full; it then holds the text decoded so
// far. A decoded code 0 adds nothing.
bool UnescapeFileName(const char* source, char* destination, std::size_t capacity);
std::string UnescapeFileName(std::string_view name);

// In place: '.', '/' and '\' become '_', then the '+' of every escape sequence
// becomes '-'. Turns a path into one file name.
void FlattenFileName(char* text);
void FlattenFileName(std::string& text);

// The one way to build a path from an outside name (content files, peers, the
// command line, the keyboard), raw or escaped: refuses a name that leaves
// `base`, as written or once unescaped (absolute paths, "..", drive letters,
// device names, control characters; see platform::JoinInside). Otherwise the
// base joined with the escaped name, the form a file stream opens.
std::optional<std::string> JoinFileNameInside(std::string_view base, std::string_view name);
