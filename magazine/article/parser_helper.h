// c_APARSERFILE: one whole text file in memory, normalised (TAB -> 8 blanks, CR LF and lone CR ->
// LF), with a cursor, and the readers of the bracketed keys of the article markup at the cursor.
// It knows nothing of tags: callers find openers with Find and put the cursor on a key first.
// Results of the key readers: bytes from the cursor through the closing ']' when read, 0 when the
// bytes at the cursor are not that key, -1 when the value is malformed; the cursor never moves.
#pragma once

class c_APARSERFILE
{
  public:
    // A file that cannot be opened is fatal "Cannot open [%s] !"; a short read is fatal, and so is a
    // text above 16 MiB once normalised (named in the message).
    explicit c_APARSERFILE(const char* path);
    // The same normalisation over bytes already in memory (the fuzz target and tests); `name`
    // stands for them in messages.
    c_APARSERFILE(const char* bytes, int size, const char* name = "");
    ~c_APARSERFILE();
    c_APARSERFILE(const c_APARSERFILE&) = delete;
    c_APARSERFILE& operator=(const c_APARSERFILE&) = delete;

    // origin 0: from the start, 1: from the cursor, 2: from the final NUL backwards; clamped.
    void Seek(int offset, int origin);
    int Tell() const { return cursor; }
    // Position of the first occurrence at or after the cursor, or -1. maxLength > 0 limits the
    // search to [cursor, cursor + maxLength); < 0 searches to the end; 0 finds nothing.
    int Find(const char* text, int maxLength, int caseSensitive) const;
    // The byte at the cursor, then one step on; on the final NUL the cursor stays (0 for ever).
    int GetChar()
    {
        const unsigned char c = static_cast<unsigned char>(buffer[cursor]);
        if (cursor < length - 1)
            ++cursor;
        return c;
    }
    void UngetChar()
    {
        if (cursor > 0)
            --cursor;
    }
    // [key:value]: decimal, octal (leading 0), hexadecimal ("0x"), signed relative (+n, -n, +0x..).
    // The value's 32 bits are kept (0xFFFFFFFF reads as a colour, not as an overflow).
    int GetValInt(const char* key, int* value, int* wasSigned);
    int GetValBool(const char* key, int* value);
    // [key:<text>]: a backslash takes the next character literally; cut to size - 1 characters.
    int GetValString(const char* key, char* out, int size);
    // Lines and columns from 0.
    void GetLineColumn(int* line, int* column) const;

    const char* Buffer() const { return buffer; }
    int Length() const { return length; }

  private:
    void Normalise(const char* bytes, int size, const char* name);
    // Bytes from `cursor` through "key:" when they match, else 0; -1 when no '[' stands there.
    int MatchKeyOpener(const char* key) const;

    char* buffer = nullptr; // normalised text and one NUL
    int length = 0;         // bytes in buffer, the NUL included (at least 1)
    int cursor = 0;         // 0..length-1
};
