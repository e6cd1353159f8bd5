#pragma once

// What each fuzz program defines, and what they share. A program is one source file below fuzz/, compiled with
// FuzzMain.cpp: libFuzzer calls FuzzInput with each input, and `--write-seeds FOLDER` writes FuzzSeeds there instead.

#include "engine/core/ByteReader.h"

#include <string>
#include <string_view>
#include <vector>

struct FuzzSeed {
    std::string name;
    ByteBuffer bytes;
};

/// Runs once, before the first input and before the seeds are made.
void FuzzSetUp();
/// The inputs to start from, made by the sample's generators.
std::vector<FuzzSeed> FuzzSeeds();
void FuzzInput(ByteView input);

/// Ends the process with a report, which libFuzzer takes for a crash, when a result that must hold does not.
void FuzzCheck(bool holds, std::string_view what);

/// A private folder of the process, made at the first call and removed at its end.
const std::string& FuzzFolder();

/// The bytes of a text.
ByteBuffer FuzzBytes(std::string_view text);

/// Splits an input into a choice from its first byte and the rest.
struct FuzzChoice {
    explicit FuzzChoice(ByteView input, unsigned count)
        : choice(input.empty() ? 0 : input[0] % count), rest(input.empty() ? input : input.subspan(1))
    {}
    unsigned choice;
    ByteView rest;
};

/// A seed that FuzzChoice reads back as `choice` and `rest`.
ByteBuffer FuzzChosen(unsigned choice, ByteView rest);
