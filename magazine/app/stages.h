// c_STAGES: the three stages of a run, one StageFrame per pass of the frame loop: 1 the cover
// (skipped without intro and outro), 2 the magazine over the ambient scene (or a black frame),
// 3 the outro (or the end at once). The ambient render state is applied once, on entering stage 2.
// What lies outside the scenes (cover, text engine, buffer swap, music) comes through c_STAGE_HOOKS;
// no buffers are swapped while SkipBufferSwap (buffer_swap.h) is set.
#pragma once

class c_AMBIENT_SCENE;
class c_OUTRO;
class c_SCENE_SEAM;

class c_STAGE_HOOKS
{
  public:
    virtual ~c_STAGE_HOOKS() = default;
    // 1 once the cover has shown its time.
    virtual int ShowCover(unsigned long t) = 0;
    // 1 when the reader leaves the magazine.
    virtual int TextEngineFrame(int t) = 0;
    virtual void SwapBuffers() = 0;
    virtual void MusicUpdate(int t) = 0;
};

class c_STAGES
{
  public:
    // ambient NULL without the ambient scene; outro NULL without intro and outro.
    c_STAGES(c_SCENE_SEAM& seam, c_STAGE_HOOKS& hooks, c_AMBIENT_SCENE* ambient, c_OUTRO* outro);

    // One frame at t ms since the end of loading; lastKey is the outro's Escape.
    void StageFrame(unsigned long t, int lastKey);

    int stage = 1;
    int quitRequested = 0; // the loop ends after this frame

  private:
    c_SCENE_SEAM& seam;
    c_STAGE_HOOKS& hooks;
    c_AMBIENT_SCENE* ambient;
    c_OUTRO* outro;
};
