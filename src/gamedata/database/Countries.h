#pragma once

#include <cstdint>

/// Country ids. Each is a bit of a record's OutputLanguage. Languages have ids of their own, which differ from 11 on.
namespace country {
enum : std::int32_t {
    kUnrestricted = -1,
    kTW = 0,
    kCN = 1,
    kENUS = 2,
    kDE = 3,
    kENEU = 4,
    kJP = 5,
    kKR = 6,
    kBR = 7,
    kTR = 8,
    kVN = 9,
    kRU = 10,
    kSG = 11,
    kFR = 12,
    kID = 13,
    kES = 14,
    kNL = 15,
    kPH = 16,
    kRO = 17,
    kPT = 18,
    kPL = 19,
    kTH = 20,
    kAE = 21,
    kSA = 22,
    kAUS = 23,
    kIT = 24,
};
} // namespace country
