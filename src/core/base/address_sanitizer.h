#pragma once
// ZEM_ADDRESS_SANITIZER is 1 in a build under AddressSanitizer: GCC tells it
// by __SANITIZE_ADDRESS__, clang (the fuzz targets) by __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define ZEM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEM_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ZEM_ADDRESS_SANITIZER
#define ZEM_ADDRESS_SANITIZER 0
#endif
