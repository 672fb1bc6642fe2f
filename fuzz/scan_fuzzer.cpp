// Fuzz target: the real scan of each program on a memory stream must agree
// with the oracle on the verdict, on how many bytes it takes and on the place
// of the first fault; so must the linter's, which keeps its open brackets in
// one array from one input to the next.
#include "oracle.hpp"
#include "scan_support.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void agree(const program_under_test &p, const oracle_rules &rules, std::string_view text)
{
    const oracle_answer want = oracle(rules, text);
    const scan_status want_status = want.good ? scan_status::good : scan_status::bad;
    // The stream's own buffer, then one so small that it is refilled
    // within the text and the blocks straddle its ends; each way of
    // searching plain bytes that this processor runs.
    static const std::vector<vector_isa> isas = available_vector_isas();
    for (const vector_isa isa : isas) {
        for (const std::size_t buffer_size : {std::size_t{0}, std::size_t{67}}) {
            const scanned got = scan_bytes(p, text, buffer_size, isa);
            if (got.status != want_status || got.taken != static_cast<long>(want.taken) || got.place != want.place) {
                std::fprintf(stderr,
                             "%s (%s) on %zu bytes, buffer %zu: scan said %s after %ld bytes (%s), oracle %s after %zu "
                             "(%s)\n",
                             p.rules.name, name_of(isa), text.size(), buffer_size,
                             got.status == scan_status::good ? "good" : "not good", got.taken, got.place.c_str(),
                             want.good ? "good" : "bad", want.taken, want.place.c_str());
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    static_assert(oracle_programs.size() == std::tuple_size_v<decltype(all_programs)>);
    for (std::size_t i = 0; i < all_programs.size(); ++i) {
        if (oracle_programs[i].name != all_programs[i].rules.name) {
            std::fprintf(stderr, "the oracle's programs are not listed in the checker's order\n");
            std::abort();
        }
        agree(all_programs[i], oracle_programs[i], text);
    }
    agree(linter, oracle_linter, text);
    return 0;
}
