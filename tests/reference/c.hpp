// The C family's brackets: C and the languages that took its comments and
// quotes, each a dialect of one lexer. C, C++, Objective-C and CUDA have
// clang's raw lexer for an oracle; the others, their unit tests alone.
#ifndef PARENCHECK_TESTS_REFERENCE_C_HPP
#define PARENCHECK_TESTS_REFERENCE_C_HPP

#include "reference.hpp"

#include <optional>
#include <string_view>
#include <vector>

enum class c_dialect {
    c,
    cpp,
    objc,
    objcpp,
    cuda,
    java,
    csharp,
    go,
    kotlin,
    swift,
    scala,
    dart,
    css,
    json,
    jsonc,
};

struct c_dialect_suffix {
    std::string_view suffix;
    c_dialect dialect;
};

// A file's dialect by the end of its name, case counting: .C and .H are C++
// where .c and .h are C. The linter takes its own choice from this table.
inline constexpr c_dialect_suffix c_dialect_suffixes[] = {
    {".c", c_dialect::c},         {".h", c_dialect::c},        {".cc", c_dialect::cpp},
    {".cpp", c_dialect::cpp},     {".cxx", c_dialect::cpp},    {".hpp", c_dialect::cpp},
    {".hh", c_dialect::cpp},      {".hxx", c_dialect::cpp},    {".C", c_dialect::cpp},
    {".H", c_dialect::cpp},       {".tcc", c_dialect::cpp},    {".m", c_dialect::objc},
    {".mm", c_dialect::objcpp},   {".cu", c_dialect::cuda},    {".cuh", c_dialect::cuda},
    {".java", c_dialect::java},   {".cs", c_dialect::csharp},  {".go", c_dialect::go},
    {".kt", c_dialect::kotlin},   {".kts", c_dialect::kotlin}, {".swift", c_dialect::swift},
    {".scala", c_dialect::scala}, {".sc", c_dialect::scala},   {".dart", c_dialect::dart},
    {".css", c_dialect::css},     {".json", c_dialect::json},  {".jsonc", c_dialect::jsonc},
};

// The dialect of the file at path, or none when the family does not know it.
// Besides the table, a C++ library's headers are C++ whatever they are
// named: under a directory named c++, a file with no extension (<vector>)
// or a .h one (bits/c++config.h).
std::optional<c_dialect> c_dialect_of(std::string_view path);

// The brackets outside comments and literals, in text order, directives and
// every branch of a conditional included.
std::vector<ref_bracket> c_brackets(std::string_view text, c_dialect dialect);

// The first fault of the text. In the dialects with a preprocessor (C, C++,
// Objective-C, CUDA, C#) a directive's brackets are checked on their own and
// each branch of a conditional starts from the nesting at its #if; in the
// others, every bracket joins one nesting.
ref_fault c_first_fault(std::string_view text, c_dialect dialect);

#endif
