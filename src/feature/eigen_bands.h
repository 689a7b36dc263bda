// The bands of rows in which the eigen family goes over a region.
#pragma once

namespace ruk {

// The rows of one band of a region `width` pixels wide and `height` high, from the bytes that one row of planes,
// source and results touches (8-bit or float sources, eigenvector records or minimum eigenvalues). A band whose
// window means would read below the region's last row runs on to it, so the last band may be longer.
int EigenBandRows(int width, int height, bool bytes, bool vectors);

}  // namespace ruk
