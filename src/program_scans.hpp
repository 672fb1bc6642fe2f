// The programs' scans, one for each program of programs.hpp, compiled apart
// (program_scan.cpp.in): each reads the stream in, searching plain bytes
// the way isa says, and leaves the cells of the brackets still open in its
// result.
#ifndef PARENCHECK_PROGRAM_SCANS_HPP
#define PARENCHECK_PROGRAM_SCANS_HPP

#include "programs.hpp"

#include <cstdio>

struct scan_result;
enum class vector_isa;

#define PARENCHECK_DECLARE_SCAN(identifier, ...) scan_result scan_##identifier(std::FILE *in, vector_isa isa);
PARENCHECK_PROGRAMS(PARENCHECK_DECLARE_SCAN)
#undef PARENCHECK_DECLARE_SCAN

#endif
