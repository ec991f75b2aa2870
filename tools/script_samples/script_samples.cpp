// script_samples FOLDER: writes FOLDER/sample.script (text form) and FOLDER/sample.bin (binary
// form) of one small script holding every key type in nested blocks, and prints the text form.
// Deterministic: the same build writes the same bytes. The fuzz seeds in tests/fuzz/seeds/ are
// its output.
#include "tools/script_writer/script_writer.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: script_samples FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    c_SCRIPT_WRITER w;
    c_MATRIX m;
    m.m[12] = 1.5f;
    w.AddInt("k", 31);
    w.AddString("Name", "data\\textures\\{sky}.png \"quoted\"\n");
    w.EnterBlock(1);
    w.AddBool("a", 1);
    w.AddFloat("k", 0.25f);
    w.AddVector("k", c_VECTOR(1, 2, 3, 1));
    w.EnterBlock(2);
    w.AddMatrix("m", m);
    w.AddData("s", "\x00\x7F\xFF", 3);
    w.LeaveBlock();
    w.LeaveBlock();
    w.EnterBlock(0);
    w.AddInt("a", -1);
    w.LeaveBlock();
    w.WriteText(folder + "/sample.script");
    w.WriteBinary(folder + "/sample.bin");
    std::fputs(w.Text().c_str(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
