// SPDX-License-Identifier: GPL-2.0-or-later
// stb_png_write.c - the implementation of stb_image_write.h, static to this
// unit, and its PNG writer into memory handed out as vantrel_write_png.
#include "platform/backends/core/stb/stb_png.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

int vantrel_write_png(void (*out)(void* context, void* data, int size), void* context, int w, int h, int comp,
                      const void* data, int stride) {
    return stbi_write_png_to_func(out, context, w, h, comp, data, stride);
}
