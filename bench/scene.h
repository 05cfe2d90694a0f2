// A generated picture that behaves like camera video for the filters and the
// caches: a sky gradient with clouds, a textured ground in perspective, hard
// edged objects with fine structure, thin lines and sensor noise. The scene
// is defined in picture-relative coordinates, so every size shows the same
// content, as a camera at another resolution would.
#pragma once

#include <cstddef>
#include <cstdint>

// Paints frame `frame` (later frames pan slightly) into 4:2:0 planes of
// width x height luma samples (both even).
void paint_scene(uint8_t* y, ptrdiff_t y_stride, uint8_t* u, uint8_t* v, ptrdiff_t chroma_stride,
                 int width, int height, int frame);
