// Still pictures of the gallery: the file formats it writes, chosen by the file's name.
#pragma once

#include <string>

// The formats a saved frame can take.
enum ImageFormat {
    ImageFormatUnknown,  // a name whose ending names no format written here
    ImageFormatPpm,      // ".ppm": binary PPM (P6)
    ImageFormatPng,      // ".png": PNG, 8-bit RGB, stored (uncompressed) deflate blocks
};

// The format the file name's ending names, ignoring letter case.
ImageFormat ImageFormatForName(const std::string& path);

// Writes width x height RGB pixels, rows from the top, 3 bytes a pixel, in the given format.
// Returns false (and removes what it wrote) when the file cannot be written or the format is
// unknown.
bool WriteImage(const std::string& path, ImageFormat format, int width, int height,
                const unsigned char* rgb);
