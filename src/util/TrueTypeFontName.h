#pragma once

#include "engine/core/ByteReader.h"

#include <string>

/// The full name of a TrueType font. Empty when the file cannot be read, is of another kind or names no font.
std::string ReadTrueTypeFontName(std::string_view path);

/// The same for a font file that is in memory.
std::string ParseTrueTypeFontName(ByteView file);
