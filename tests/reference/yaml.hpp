// YAML's brackets (.yml, .yaml), as PyYAML's scanner (yaml.scan) sees them:
// only the [ ] { } that open and close flow collections, its
// FlowSequenceStart/End and FlowMappingStart/End tokens. Checked against
// that scanner on the files of this machine (tests/oracles/yaml_oracle.py).
#ifndef PARENCHECK_TESTS_REFERENCE_YAML_HPP
#define PARENCHECK_TESTS_REFERENCE_YAML_HPP

#include "reference.hpp"

#include <string_view>

// The [ ] { } where a token begins, in text order: none in a comment, a
// quoted scalar, a plain scalar after its first byte, a block scalar, a
// directive, a tag or an anchor's name. ( ) never count. A quoted scalar
// that the text ends in is left open at its quote.
ref_lexed yaml_brackets(std::string_view text);

#endif
