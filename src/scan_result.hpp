// What a scan answers: its verdict, or why there is none, and where. Apart
// from the scan itself, so that code compiled for another processor
// (lint/scan.cpp.in) and its callers share these types and nothing else.
#ifndef PARENCHECK_SCAN_RESULT_HPP
#define PARENCHECK_SCAN_RESULT_HPP

#include "places.hpp"
#include "stack.hpp"

#include <cstdint>

enum class scan_status {
    good,          // well formed
    bad,           // a fault, or brackets left open
    read_error,    // the input failed before any fault: no verdict is known
    out_of_memory, // no cell for an open bracket: no verdict is known
};

struct scan_result {
    scan_status status;
    // What failed, as an errno value: the read's for read_error, ENOMEM for
    // out_of_memory; 0 with a verdict.
    int error_number;
    // The brackets still open, from scan. The programs leave these cells to
    // the end of the process; anything that scans more than once releases
    // them.
    bracket_stack open;
    // The first fault and its place, from the programs that report it.
    fault_report fault;
    // How many bytes the scan took: for the linter, which reads ahead into
    // a buffer of its own, what no offset of the file can tell.
    std::uint64_t taken = 0;
};

#endif
