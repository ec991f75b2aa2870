// Hubrik: logging, fatal errors, the debug heap and the file-name rules of the whole tree.
//
// Every log or fatal call is preceded by __zv__debug__line_set__ and then __zv__debug__file_set__;
// the ZV_LOG / ZV_FATAL / ZV_MALLOC / ZV_FREE macros below do that and are what code calls.
// All calls may be made from any thread that is not an audio callback; the heap and the log lock.
#pragma once

#include <cstddef>
#include <cstdio>
#include <type_traits>
#include <utility>

#if defined(__GNUC__)
#define ZV_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ZV_PRINTF(fmt, args)
#endif

// Everything declared from here on is Hubrik's interface; the rest of the library is hidden.
#pragma GCC visibility push(default)
extern "C" {

// Source position for the next log or fatal call. `file` must outlive the call (a literal).
void __zv__debug__line_set__(int line);
void __zv__debug__file_set__(const char* file);

// One log line, tagged with the position last set. Formats carry no line end.
void __zvLogger(const char* format, ...) ZV_PRINTF(1, 2);

// Logs the message (for a NULL format only the position, or the file of an open reading-file
// scope, see zvBeginReadingFile), prints it on stderr and ends the process with a non-zero
// status. Inside a reading-file scope, a line whose message does not name the scope's file ends
// with what a NULL-format fatal would say, " While reading [<file>] !" or " Missing file [<file>] !"
// (the handler gets the message as formatted). A handler installed with
// zvSetFatalHandler runs first and may leave by throwing; a fatal raised while one is being handled ends the
// process at once.
[[noreturn]] void __fucked_error(const char* format, ...) ZV_PRINTF(1, 2);

// Zero-filled block of `size` bytes recorded with its source position. Never returns NULL:
// a negative size or an exhausted heap is fatal. Freeing NULL does nothing; freeing a block that
// this heap did not hand out, or freeing it twice, is fatal.
void* __malloc_debug(int size, int line, const char* file);
void __free_debug(void* block, int line, const char* file);

// 0 when the two names denote the same file: letter case and '/' against '\' do not matter.
int fnamecmp(const char* a, const char* b);

// Logs every debug-heap block still allocated, with its size and source position.
void FinalAllocRaport(void);
}

// ---- Hubrik's own extensions (not part of the classic interface) ----

// Called by __fucked_error with the formatted message ("" for NULL outside a reading-file scope),
// the file and the line. Tests install one that throws; returning from it ends the process as usual.
using zvFatalHandler = void (*)(const char* message, const char* file, int line);
// Installs `handler` (NULL restores the default) and returns the previous one.
zvFatalHandler zvSetFatalHandler(zvFatalHandler handler);

// Receives every log line, already formatted, with its source position. Tests capture with it.
using zvLogSink = void (*)(void* user, const char* line, const char* file, int lineNo);
// Adds a sink beside the log file; returns an id for zvRemoveLogSink.
int zvAddLogSink(zvLogSink sink, void* user);
void zvRemoveLogSink(int id);
// Where the log file goes (default "Hubrik.log" in the working directory, opened at the first line);
// NULL turns the file off.
void zvSetLogFile(const char* path);

// A debug-heap block like __malloc_debug's but not cleared, for a caller that overwrites all
// `size` bytes before anything reads them; freed with __free_debug.
void* zvMallocUncleared(int size, int line, const char* file);

// Number of debug-heap blocks and bytes now allocated (tests use it for leak checks).
size_t zvHeapBlocks(void);
size_t zvHeapBytes(void);

// Path resolution for every file the system opens: '\' becomes '/', the exact path is tried first,
// then each missing component is matched ignoring letter case. An issue's files come from outside,
// so a relative path below the data folder ("data/...", its first component matched
// ignoring case) must stay inside that folder once "..", letter case and every link are resolved:
// one that leaves it is refused. Only regular files are opened: a FIFO (which would block), a
// device or a folder is refused too. Each refusal writes one "WARNING::Path [...] ..., refused !"
// log line.
enum
{
    ZV_PATH_MISSING = 0, // nothing there
    ZV_PATH_FILE = 1,    // a regular file
    ZV_PATH_FOLDER = 2,  // a folder
    ZV_PATH_REFUSED = 3, // outside the data folder, or neither a file nor a folder (logged)
};
// What lies at `path` (one of ZV_PATH_*); the path to open goes into `out` (size `outSize`), or the
// path with separators normalised when it is missing. A result that does not fit is fatal.
int zvCheckPath(const char* path, char* out, size_t outSize);
// As zvCheckPath, 1 only for a regular file (a folder is refused and logged), 0 otherwise.
int zvResolvePath(const char* path, char* out, size_t outSize);
// 1 when `path` and `folder` both exist and `path`, with every link followed, is `folder` or lies
// below it (names matched as the resolver matches them); the containment rule of the data folder.
int zvIsInsideFolder(const char* path, const char* folder);
// fopen through the resolver. Modes that write or append ("w", "a", "w+", "a+") skip the resolver:
// '\' becomes '/' and the file is opened at that path, letter case as written; every other mode,
// "r+" included, opens the resolved path when it is a regular file the rules above allow (NULL
// otherwise, never blocking on a FIFO).
FILE* zvOpenFile(const char* path, const char* mode);

// The file a reader has open, for the fatal errors that do not name it: while a scope begun here
// is open on a thread, a fatal on that thread names the file (see __fucked_error). A NULL-format
// one says "While reading [%s] !" ("Missing file [%s] !" when there is none, "Refused file [%s] !"
// when the path rules above refuse what is there). Scopes nest and the one begun last names its
// file; they may end in any order. NULL or "" begins nothing (token 0). The path is copied (at
// most 1023 characters).
int zvBeginReadingFile(const char* path);
void zvEndReadingFile(int token);
// The path of the scope begun last that is still open on this thread, or NULL.
const char* zvReadingFile(void);

// Bounded name buffers: copies at most size-1 characters and always terminates.
void zvCopyName(char* dst, const char* src, size_t size);
// dst = prefix + name; a result of size characters or more is fatal with the joined path.
void zvJoinName(char* dst, size_t size, const char* prefix, const char* name);

enum
{
    ZV_NAME_SIZE = 1024 // every name, path and action buffer: at most 1023 characters
};

// A reading-file scope for the lifetime of the object (see zvBeginReadingFile).
class c_READING_FILE
{
  public:
    explicit c_READING_FILE(const char* path) : token(zvBeginReadingFile(path)) {}
    ~c_READING_FILE() { zvEndReadingFile(token); }
    c_READING_FILE(const c_READING_FILE&) = delete;
    c_READING_FILE& operator=(const c_READING_FILE&) = delete;

  private:
    int token;
};

#define ZV_SOURCE_POS() (__zv__debug__line_set__(__LINE__), __zv__debug__file_set__(__FILE__))
#define ZV_LOG(...) (ZV_SOURCE_POS(), __zvLogger(__VA_ARGS__))
#define ZV_FATAL(...) (ZV_SOURCE_POS(), __fucked_error(__VA_ARGS__))
#define ZV_FATAL_NOMSG() (ZV_SOURCE_POS(), __fucked_error(nullptr))
// Programmer-mistake check: fatal with the expression's text (e.g. "current != NULL").
#define ZV_ASSERT(expr) ((expr) ? (void)0 : ZV_FATAL("%s", #expr))
// ZV_MALLOC's size in the heap's int: callers compute sizes in any integer type, and one that does
// not fit is fatal here rather than cut to a smaller block that the caller would overrun.
template <class N> inline int zvHeapSize(N size, int line, const char* file)
{
    if (std::in_range<int>(size))
        return static_cast<int>(size);
    __zv__debug__line_set__(line);
    __zv__debug__file_set__(file);
    if constexpr (std::is_signed_v<N>)
        __fucked_error("__malloc_debug: size [%lld] does not fit !", static_cast<long long>(size));
    else
        __fucked_error("__malloc_debug: size [%llu] does not fit !", static_cast<unsigned long long>(size));
}
#define ZV_MALLOC(size) __malloc_debug(zvHeapSize(+(size), __LINE__, __FILE__), __LINE__, __FILE__)
#define ZV_MALLOC_UNCLEARED(size)                                                                            \
    zvMallocUncleared(zvHeapSize(+(size), __LINE__, __FILE__), __LINE__, __FILE__)
#define ZV_FREE(block) __free_debug((block), __LINE__, __FILE__)

#pragma GCC visibility pop
