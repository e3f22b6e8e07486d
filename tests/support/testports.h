#pragma once
// The first port of the range a test process may use on 127.0.0.1 (500
// ports). CTest gives every entry a block of its own in VELORA_TEST_PORT_BASE,
// so entries running side by side never take each other's ports and a client
// never finds another entry's host; a test program run by hand takes a block
// from its process number.
#include <unistd.h>

#include <cstdlib>

inline int TestPortBase() {
  if (const char* given = std::getenv("VELORA_TEST_PORT_BASE")) {
    const int base = std::atoi(given);
    if (base >= 1024 && base <= 65000) return base;
  }
  return 20000 + static_cast<int>(getpid() % 80) * 500;
}
