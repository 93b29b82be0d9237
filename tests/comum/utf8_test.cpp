/*
 * Checks that corrigir_utf8 keeps well-formed UTF-8 and embedded NUL bytes unchanged, while each
 * ill-formed part of the input becomes the three-byte U+FFFD sequence.
 */
#include "comum/utf8.hpp"

#include <gtest/gtest.h>

namespace quintara {
namespace {

TEST(Utf8, IllFormedSequencesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    // Each pair is input then expected output. An overlong, surrogate or out-of-range lead counts
    // every byte as its own error. A truncated but valid prefix such as E2 82 yields one
    // replacement, and any byte that follows it is kept.
    const std::pair<std::string, std::string> casos[] = {
        {"ação", "ação"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},     // U+1F600
        {"a\xFFz", "a" + fffd + "z"},
        {"\xC3", fffd},                               // truncated
        {"\xC0\xAF", fffd + fffd},                    // overlong: each byte on its own
        {"\xE0\x80\xAF", fffd + fffd + fffd},
        {"\xED\xA0\x80", fffd + fffd + fffd},         // surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"\xE2\x82", fffd},                           // maximal subpart: one replacement
        {"\xE2\x82x", fffd + "x"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [entrada, esperado] : casos) EXPECT_EQ(corrigir_utf8(entrada), esperado);
}

}  // namespace
}  // namespace quintara
