// SPDX-License-Identifier: GPL-2.0-or-later
// stb_png.h - stb_image_write's PNG writer into memory, under a name of our
// own: its implementation is static to stb_png_write.c, so that the writers
// of the other formats, which nothing calls, are left out of the program.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// stbi_write_png_to_func: `comp` bytes a pixel, `w` x `h` pixels from the top
// row, `stride` bytes from a row to the next; the file is handed to `out` in
// pieces. 0 when the writer could not allocate its memory. The compression
// level and the filter choice are stb's defaults: level 8, and each row's
// filter chosen by trial.
int vantrel_write_png(void (*out)(void* context, void* data, int size), void* context, int w, int h, int comp,
                      const void* data, int stride);

#ifdef __cplusplus
}
#endif
