#pragma once

#include <array>

namespace core {

struct Prefecture {
    int code;
    const char* name;
    const char* kana; // half-width katakana, as the postal readings are written
};

// The 47 prefectures in JIS order.
extern const std::array<Prefecture, 47> Prefectures;

} // namespace core
