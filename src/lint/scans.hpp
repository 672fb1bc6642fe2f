// What a language's scan is, for the table of languages that names one for
// each: the scans themselves are compiled apart (scan.cpp.in), one unit a
// language, so that the table costs its readers nothing of them.
#ifndef PARENCHECK_LINT_SCANS_HPP
#define PARENCHECK_LINT_SCANS_HPP

#include <string_view>

struct file_input;
struct scan_result;
class kind_array;
enum class vector_isa;

// Checks the file in (file_buffer.hpp), named path (its name or its first
// bytes, in.first, may say a dialect), with open as its array of open
// brackets, left empty after; isa is how plain bytes are searched, and hint
// whether to guess where a fault's fix belongs, for a language whose
// indentation can say.
using scan_function = scan_result(file_input in, kind_array &open, vector_isa isa, std::string_view path, bool hint);

#endif
