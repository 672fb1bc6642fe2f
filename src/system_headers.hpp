// Every header of the C++ and C libraries and of the system that the scan's
// own headers include: the AVX2 units of the programs' and the linter's
// scans (program_scan.cpp.in, lint/scan.cpp.in) include it before the scan, so that none of these is compiled for AVX2
// or inside the unit's unnamed namespace. A header missing here fails those units' build, never silently.
#ifndef PARENCHECK_SYSTEM_HEADERS_HPP
#define PARENCHECK_SYSTEM_HEADERS_HPP

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include <poll.h>
#include <stdio_ext.h>
#include <sys/types.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#endif
