// Which sanitizer this build runs under, for code that has to leave the C
// library calls they watch in place. GCC tells with macros of its own; clang
// only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define MAPMERGE_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define MAPMERGE_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MAPMERGE_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define MAPMERGE_THREAD_SANITIZER 1
#endif
#if __has_feature(memory_sanitizer)
#define MAPMERGE_MEMORY_SANITIZER 1
#endif
#endif
