// The references' rotation: pixman's bilinear source transform turning by `radians` and scaling
// by `scale` about (cx, cy), mapping destination pixels to source pixels as our surfaces do.
#pragma once

#include <pixman.h>

#include <cmath>

namespace vc::bench {

inline void TurnAbout(pixman_image_t* source, double radians, double scale, double cx, double cy) {
  const double cs = std::cos(radians) * scale, sn = std::sin(radians) * scale;
  pixman_transform_t t;
  pixman_transform_init_identity(&t);
  t.matrix[0][0] = pixman_double_to_fixed(cs);
  t.matrix[0][1] = pixman_double_to_fixed(-sn);
  t.matrix[0][2] = pixman_double_to_fixed(cx - cs * cx + sn * cy);
  t.matrix[1][0] = pixman_double_to_fixed(sn);
  t.matrix[1][1] = pixman_double_to_fixed(cs);
  t.matrix[1][2] = pixman_double_to_fixed(cy - sn * cx - cs * cy);
  pixman_image_set_transform(source, &t);
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
}

}  // namespace vc::bench
