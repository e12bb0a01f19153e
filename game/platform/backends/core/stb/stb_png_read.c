// SPDX-License-Identifier: GPL-2.0-or-later
// stb_png_read.c - the implementation of stb_image.h, PNG from memory
// (STBI_ONLY_PNG, STBI_NO_STDIO and STBI_NO_LINEAR are the library's definitions).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
