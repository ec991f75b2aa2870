// The soak's reading of a running program's heap (tools/soak/orvel_soak.py's malloc_in_use): the
// figure malloc_stats() gives, read while nothing is run inside the program, whose stopped threads
// carry on exactly where they were.
#include "support/shell_output.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

std::vector<void*> kept; // blocks the child holds while it is read, out of the optimizer's reach

constexpr unsigned char PATTERN_BASE = 0x41;

bool HasUpperVectorRegisters()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
}

// Blocks on `fd` in a bare read system call with a known pattern in ymm16 (one of the registers
// glibc's memcpy keeps a copy's first bytes in); true when the pattern is still there after.
__attribute__((target("avx512f,avx512vl"))) bool WaitKeepingUpperRegister(int fd)
{
    unsigned char in[32], out[32];
    for (int i = 0; i < 32; ++i)
        in[i] = static_cast<unsigned char>(PATTERN_BASE + i);
    char byte = 0;
    long result = SYS_read;
    __asm__ volatile("vmovdqu64 %[in], %%ymm16\n\t"
                     "syscall\n\t"
                     "vmovdqu64 %%ymm16, %[out]"
                     : [out] "=m"(out), "+a"(result)
                     : [in] "m"(in), "D"(long(fd)), "S"(&byte), "d"(1L)
                     : "rcx", "r11", "xmm16", "memory");
    return result == 1 && std::memcmp(in, out, sizeof in) == 0;
}

struct s_READING
{
    uint64_t own = 0; // what the child's mallinfo2() counted in use before it was read
    std::string read; // what malloc_in_use returned, as Python prints it
    bool registerKept = false;
};

// Forks a child that makes its heap with `build`, then reads it with the soak's malloc_in_use
// while the child waits, then wakes the child.
s_READING ReadChild(const std::function<void()>& build)
{
    int toParent[2], toChild[2];
    EXPECT_EQ(0, pipe(toParent));
    EXPECT_EQ(0, pipe(toChild));
    const pid_t pid = fork();
    if (pid == 0)
    {
        build();
        const struct mallinfo2 m = mallinfo2();
        const uint64_t own = m.uordblks + m.hblkhd;
        bool ok = write(toParent[1], &own, sizeof own) == sizeof own;
        const char registerKept = HasUpperVectorRegisters() ? WaitKeepingUpperRegister(toChild[0]) : 1;
        ok = ok && write(toParent[1], &registerKept, 1) == 1;
        _exit(ok ? 0 : 1);
    }
    s_READING r;
    EXPECT_EQ(ssize_t(sizeof r.own), read(toParent[0], &r.own, sizeof r.own));
    // -B: no bytecode cache is written into the source tree.
    r.read = ShellOutput("python3 -B -c 'import sys; sys.path.insert(0, \"" ZV_SOURCE_DIR "/tools/soak\"); "
                         "import orvel_soak; print(orvel_soak.malloc_in_use(" +
                         std::to_string(pid) + "))'");
    EXPECT_EQ(1, write(toChild[1], "x", 1));
    char registerKept = 0;
    EXPECT_EQ(1, read(toParent[0], &registerKept, 1));
    r.registerKept = registerKept != 0;
    int status = 0;
    EXPECT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        close(fd);
    return r;
}

void SmallBlocksAThirdFreed()
{
    for (int i = 0; i < 3000; ++i)
        kept.push_back(malloc(16 + (i % 50) * 24));
    for (size_t i = 0; i < kept.size(); i += 3)
        free(kept[i]);
}

void OneMappedBlock()
{
    kept.push_back(malloc(8u << 20));
    std::memset(kept.back(), 1, 4096);
}

void ASecondArena()
{
    pthread_t thread;
    pthread_create(
        &thread, nullptr,
        [](void*) -> void*
        {
            std::vector<void*> blocks;
            for (int i = 0; i < 2000; ++i)
                blocks.push_back(malloc(40 + (i % 30) * 100));
            for (size_t i = 0; i < blocks.size(); i += 2)
                free(blocks[i]);
            return nullptr;
        },
        nullptr);
    pthread_join(thread, nullptr);
}

// Whether gdb is here and may attach to a child of this process (Yama's ptrace scope or a
// container's policy can forbid it); probed once for the run.
bool ProbeGdbAttach()
{
    int wake[2];
    if (pipe(wake) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0)
    {
        char byte = 0;
        _exit(read(wake[0], &byte, 1) == 1 ? 0 : 1);
    }
    const std::string out =
        ShellOutput("gdb -p " + std::to_string(pid) + " -batch -nx -ex 'print 6*7' 2>/dev/null");
    const bool attached = write(wake[1], "x", 1) == 1 && out.find("= 42") != std::string::npos;
    int status = 0;
    waitpid(pid, &status, 0);
    close(wake[0]);
    close(wake[1]);
    return attached;
}

bool GdbMayAttach()
{
    static const bool may = ProbeGdbAttach();
    return may;
}

bool UnderSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

} // namespace

TEST(SoakHeapReader, ReadsWhatMallocCountsInUse)
{
    if (UnderSanitizer())
        GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's arenas";
    if (!GdbMayAttach())
        GTEST_SKIP() << "gdb cannot attach to a child process here";
    const struct
    {
        const char* name;
        std::function<void()> build;
    } cases[] = {
        {"as the process starts", [] {}},
        {"small blocks with a third freed", SmallBlocksAThirdFreed},
        {"a mapped block", OneMappedBlock},
        {"a second thread's arena", ASecondArena},
        {"all of them",
         []
         {
             SmallBlocksAThirdFreed();
             OneMappedBlock();
             ASecondArena();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const s_READING r = ReadChild(c.build);
        EXPECT_EQ(std::to_string(r.own), r.read);
    }
}

TEST(SoakHeapReader, LeavesTheStoppedThreadsRegistersAsTheyWere)
{
    if (!HasUpperVectorRegisters())
        GTEST_SKIP() << "no AVX-512 here: the registers at risk do not exist";
    if (!GdbMayAttach())
        GTEST_SKIP() << "gdb cannot attach to a child process here";
    const s_READING r = ReadChild([] {});
    EXPECT_TRUE(r.registerKept);
}
