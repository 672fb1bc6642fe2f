// The C family's dialects: C and the languages that took its comments and
// quotes, told apart by the ends of their files' names. The linter's choice
// of a file's dialect, and its tests', come from this table alone.
#ifndef PARENCHECK_LEXERS_C_DIALECTS_HPP
#define PARENCHECK_LEXERS_C_DIALECTS_HPP

#include <optional>
#include <string_view>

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
    scss,
    less,
    json,
    jsonc,
};

struct c_dialect_suffix {
    std::string_view suffix;
    c_dialect dialect;
};

// Case counts: .C and .H are C++ where .c is C. A .h file is read as C++,
// whose lexical rules hold for C's headers too (its digit separators are
// C23's), as C++ libraries name their headers .h as often as not.
inline constexpr c_dialect_suffix c_dialect_suffixes[] = {
    {".c", c_dialect::c},         {".h", c_dialect::cpp},       {".cc", c_dialect::cpp},    {".cpp", c_dialect::cpp},
    {".cxx", c_dialect::cpp},     {".hpp", c_dialect::cpp},     {".hh", c_dialect::cpp},    {".hxx", c_dialect::cpp},
    {".C", c_dialect::cpp},       {".H", c_dialect::cpp},       {".tcc", c_dialect::cpp},   {".m", c_dialect::objc},
    {".mm", c_dialect::objcpp},   {".cu", c_dialect::cuda},     {".cuh", c_dialect::cuda},  {".java", c_dialect::java},
    {".cs", c_dialect::csharp},   {".go", c_dialect::go},       {".kt", c_dialect::kotlin}, {".kts", c_dialect::kotlin},
    {".swift", c_dialect::swift}, {".scala", c_dialect::scala}, {".sc", c_dialect::scala},  {".dart", c_dialect::dart},
    {".css", c_dialect::css},     {".scss", c_dialect::scss},   {".less", c_dialect::less}, {".json", c_dialect::json},
    {".jsonc", c_dialect::jsonc},
};

// The dialect of the file at path, or none when the family does not know it.
// Besides the table, a C++ library's headers are C++ whatever they are
// named: under a directory named c++, a file with no extension (<vector>).
constexpr std::optional<c_dialect> c_dialect_of(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::string_view dir = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
    const bool in_cpp_library = dir.starts_with("c++/") || dir.find("/c++/") != std::string_view::npos;
    if (in_cpp_library && name.find('.') == std::string_view::npos) {
        return c_dialect::cpp;
    }
    for (const c_dialect_suffix &entry : c_dialect_suffixes) {
        if (name.size() > entry.suffix.size() && name.ends_with(entry.suffix)) {
            return entry.dialect;
        }
    }
    return std::nullopt;
}

#endif
