// libFuzzer target: any bytes through the reader chosen by content, then both pixel forms and a
// down-scale. A reader must reject bad input with 0, never crash, leak or read out of bounds.
#include "platform/ostrel/src/ostrel_local.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (zvSetLogFile(nullptr), true);
    (void)quiet;
    ostrel::Picture pic;
    if (ostrel::ReadPictureBytes(data, size, "fuzz input", &pic))
    {
        ostrel::ConvertChannels(pic, size % 2 ? ostrel::kGrey : ostrel::kBgra);
        ostrel::FitWithin(pic, 7, 5);
    }
    return 0;
}
