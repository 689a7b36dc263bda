// The per-pixel solve of the eigen family: eigenvalues and eigenvectors of the local structure matrices.
#pragma once

namespace ruk {

// Writes the six-float records (l1, l2, x1, y1, x2, y2) of the matrices [A B; B C], each element scaled by
// `scale` as a float, from width x height planes of A (pSumXX), C (pSumYY) and B (pSumXY) sharing one step:
//   d = (a - c)^2 + 4b * b and l1, l2 = float((a + c +- sqrt(d)) * 0.5) in double;
//   t = 0.01f * max(a, c) (NaN if a or c is); six zeros where t > min(a, c) or ac - b^2 < t in double;
//   {l1, l2, 1, 0, 0, 1} (a >= c) or {l1, l2, 0, 1, 1, 0} where |b| < t;
//   otherwise v = sign * b, u = l - a, r = max(sqrt(u^2 + v^2), FLT_EPSILON) in double, and the vectors
//   (v / r1, u1 / r1) and (v / r2, u2 / r2) rounded to float.
// Answers 0.
int EigenSolve2x2_32f(const float* pSumXX, const float* pSumYY, const float* pSumXY, int planeStep, float* pDst,
                      int dstStep, int width, int height, float scale, int sign);

}  // namespace ruk
