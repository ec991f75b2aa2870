// The polyphase prototype is a Kaiser-windowed sinc of 511 taps centred on tap 256, its cut-off
// set where its power falls to one half at the band edge (pi/64), as a pseudo-QMF bank needs for
// neighbouring bands to add up flat and cancel their aliasing in the decoder's synthesis bank.
#include "mp3_filterbank.h"

#include "mp3_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kKaiserBeta = 10.7; // where a standard decoder gives tones back cleanest (about 60 dB)

double BesselI0(double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 60; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

struct c_TABLES
{
    double window[512];    // prototype with the sign of its 64-tap block folded in
    double matrix[32][64]; // polyphase cosine modulation
    double mdct[18][36];   // MDCT cosines times the long-block sine window, over 9
    double cs[8], ca[8];   // butterfly coefficients

    c_TABLES()
    {
        double prototype[512] = {};
        auto design = [&](double cutoff)
        {
            for (int n = 1; n < 512; ++n)
            {
                double t = n - 256.0;
                double r = t / 255.0;
                double kaiser =
                    BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / BesselI0(kKaiserBeta);
                double sinc = t == 0.0 ? cutoff / kPi : std::sin(cutoff * t) / (kPi * t);
                prototype[n] = sinc * kaiser;
            }
        };
        auto response = [&](double w)
        {
            double sum = 0.0;
            for (int n = 1; n < 512; ++n)
                sum += prototype[n] * std::cos(w * (n - 256.0));
            return sum;
        };
        double low = 0.8 * kPi / 64.0, high = 1.2 * kPi / 64.0;
        for (int i = 0; i < 50; ++i)
        {
            double mid = 0.5 * (low + high);
            design(mid);
            double ratio = response(kPi / 64.0) / response(0.0);
            (ratio * ratio < 0.5 ? low : high) = mid;
        }
        design(0.5 * (low + high));
        double gain = response(0.0);
        for (int n = 0; n < 512; ++n)
            window[n] = 2.0 * prototype[n] / gain * ((n / 64) % 2 ? -1.0 : 1.0);
        for (int i = 0; i < 32; ++i)
            for (int k = 0; k < 64; ++k)
                matrix[i][k] = std::cos((2 * i + 1) * (k - 16) * kPi / 64.0);
        for (int k = 0; k < 18; ++k)
            for (int n = 0; n < 36; ++n)
                mdct[k][n] = std::sin(kPi / 36.0 * (n + 0.5)) *
                             std::cos(kPi / 72.0 * (2 * n + 19) * (2 * k + 1)) / 9.0;
        for (int i = 0; i < 8; ++i)
        {
            double c = kMp3AliasCoefficients[i];
            cs[i] = 1.0 / std::sqrt(1.0 + c * c);
            ca[i] = c / std::sqrt(1.0 + c * c);
        }
    }
};

const c_TABLES& Tables()
{
    static const c_TABLES tables;
    return tables;
}
} // namespace

void c_MP3_FILTERBANK::Granule(const float* pcm, double* lines)
{
    const c_TABLES& t = Tables();
    double bands[18][32];
    for (int slot = 0; slot < 18; ++slot)
    {
        std::memmove(history.data() + 32, history.data(), sizeof(double) * (512 - 32));
        for (int i = 0; i < 32; ++i)
            history[static_cast<size_t>(31 - i)] = pcm[slot * 32 + i];
        double y[64];
        for (int i = 0; i < 64; ++i)
        {
            double sum = 0.0;
            for (int j = 0; j < 8; ++j)
                sum += t.window[i + 64 * j] * history[static_cast<size_t>(i + 64 * j)];
            y[i] = sum;
        }
        for (int band = 0; band < 32; ++band)
        {
            double sum = 0.0;
            for (int k = 0; k < 64; ++k)
                sum += t.matrix[band][k] * y[k];
            // The decoder turns the odd bands' odd samples over again after its inverse MDCT.
            bands[slot][band] = (band & 1) && (slot & 1) ? -sum : sum;
        }
    }
    for (int band = 0; band < 32; ++band)
    {
        double block[36];
        for (int n = 0; n < 18; ++n)
        {
            block[n] = previous[static_cast<size_t>(band)][static_cast<size_t>(n)];
            block[18 + n] = bands[n][band];
            previous[static_cast<size_t>(band)][static_cast<size_t>(n)] = bands[n][band];
        }
        for (int k = 0; k < 18; ++k)
        {
            double sum = 0.0;
            for (int n = 0; n < 36; ++n)
                sum += t.mdct[k][n] * block[n];
            lines[band * 18 + k] = sum;
        }
    }
    for (int band = 1; band < 32; ++band)
        for (int i = 0; i < 8; ++i)
        {
            double& up = lines[band * 18 - 1 - i];
            double& down = lines[band * 18 + i];
            double u = up, d = down;
            up = u * t.cs[i] + d * t.ca[i];
            down = d * t.cs[i] - u * t.ca[i];
        }
}
