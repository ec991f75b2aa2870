// Typed fixture over the BASS and FMOD back-ends, each on the real mixer with the offline port,
// in a data tree holding the game samples.
#pragma once

#include "magazine/music/music_bass.h"
#include "magazine/music/music_fmod.h"

#include "sound_tree.h"
#include "support/fatal_trap.h"

#include <gtest/gtest.h>

#include <memory>

template <class T> struct BackendName;
template <> struct BackendName<c_MUSIC_BASS>
{
    static constexpr const char* tag = "BASS";
};
template <> struct BackendName<c_MUSIC_FMOD>
{
    static constexpr const char* tag = "FMOD";
};

template <class T> class BackendTest : public testing::Test
{
  protected:
    void SetUp() override { backend = std::make_unique<T>(); }
    // "Cannot load [name][BASS] !" or the FMOD one.
    static std::string CannotLoad(const std::string& name)
    {
        return "Cannot load [" + name + "][" + BackendName<T>::tag + "] !";
    }

    SoundTree tree;
    std::unique_ptr<T> backend;
};

using Backends = testing::Types<c_MUSIC_BASS, c_MUSIC_FMOD>;
