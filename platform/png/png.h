// PNG files for the tools that write them (the art tool's contact sheet, the desktop icons, the replay
// tool's frames), written by libpng: 8 bits a channel, the top row first, no interlacing.
#pragma once
#include <cstdint>
#include <string>

// w x h pixels as 0xRRGGBB, row by row: an RGB file. False when the file cannot be written.
bool WritePngRgb(const std::string& path, int w, int h, const uint32_t* pixels);
// w x h pixels as four bytes each, r, g, b and straight (not premultiplied) alpha: an RGBA file.
bool WritePngRgba(const std::string& path, int w, int h, const uint8_t* rgba);
