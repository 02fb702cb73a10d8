// PNG files for the tools (the art tool's contact sheet, the desktop icons and the window icon made
// from one, the replay tool's frames), through libpng: 8 bits a channel, the top row first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// w x h pixels as 0xRRGGBB, row by row: an RGB file. False when the file cannot be written.
bool WritePngRgb(const std::string& path, int w, int h, const uint32_t* pixels);
// w x h pixels as four bytes each, r, g, b and straight (not premultiplied) alpha: an RGBA file.
bool WritePngRgba(const std::string& path, int w, int h, const uint8_t* rgba);
// Reads any PNG as w x h pixels of four bytes each, r, g, b and straight alpha; false when it cannot.
bool ReadPngRgba(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba);
