// The ease curve of 3D Studio keys, as the spline library's and the demo engine's designs both
// give it, for the tests' reference tracks: u in 0..1 remapped with the ease from of a segment's
// first key (a) and the ease to of its second (b). Double precision, sharing no code with either.
#pragma once

inline double EaseReference(double u, double a, double b)
{
    double s = a + b;
    if (s == 0)
        return u;
    if (s > 1)
        a /= s, b /= s;
    double k = 1 / (2 - a - b);
    if (u < a)
        return k / a * u * u;
    if (u < 1 - b)
        return k * (2 * u - a);
    return 1 - k / b * (1 - u) * (1 - u);
}
