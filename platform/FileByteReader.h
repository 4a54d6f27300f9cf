#pragma once
// The one reader of binary files: every read is bounds-checked, and a read
// past the end raises EReadPastEnd, which each format turns into its own
// message. A file is opened once for a whole reading: every read is a
// positioned read within the size the file had when it was opened, so a
// file that another program saves over, appends to or deletes meanwhile is
// read as it was, and several threads may read it at once. Front-to-back
// reading goes through a cursor with a buffer of its own, so large files are
// never held whole in memory.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "FileDescriptor.h"

class EReadPastEnd : public std::exception {
public:
    const char* what() const noexcept override { return "Read past the end of the data"; }
};

class TFileByteReader;

// Reads an open file from front to back from a place of its own. Cursors of
// one file may read on several threads at once, one thread each.
class TFileByteCursor {
public:
    explicit TFileByteCursor(const TFileByteReader& file, std::uint64_t offset = 0);
    TFileByteCursor(const TFileByteCursor&) = delete;
    TFileByteCursor& operator=(const TFileByteCursor&) = delete;

    std::uint64_t Position() const { return Pos; }
    // Bytes left before the end the file had when it was opened.
    std::uint64_t Remaining() const;

    void Skip(std::uint64_t n);
    // Moves to `offset`, at most the file's size: the next read starts there.
    void Seek(std::uint64_t offset);
    std::int32_t ReadI32() { return ReadLE<std::int32_t>(); }
    double ReadF64() { return ReadLE<double>(); }
    // Copies the next n bytes to `out`.
    void ReadBytes(void* out, std::size_t n);

private:
    template <class T>
    T ReadLE()
    {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
        T v;
        ReadBytes(&v, sizeof(T));
        return v;
    }
    // Refills the empty buffer from Pos on; false at the end of the file.
    bool Fill();

    const TFileByteReader& File;
    std::uint64_t Pos = 0;
    // The bytes from Pos on are Buffer[BufferBegin, BufferEnd); allocated
    // on the first read, so a reader that reads only at offsets pays nothing.
    std::vector<char> Buffer;
    std::size_t BufferBegin = 0;
    std::size_t BufferEnd = 0;
};

class TFileByteReader {
public:
    // Raises EInOutError naming the file when it cannot be opened, is no
    // regular file or is larger than `maxBytes` (OpenRegularFile).
    explicit TFileByteReader(const std::string& path, std::uint64_t maxBytes = kAnyFileSize);
    TFileByteReader(const TFileByteReader&) = delete;
    TFileByteReader& operator=(const TFileByteReader&) = delete;

    // The name the file was opened by.
    const std::string& Path() const { return FilePath; }
    // The length the file had when it was opened.
    std::uint64_t Size() const { return FileSize; }
    // Copies the n bytes at `offset` to `out`. Several threads may read one
    // file at once. Bytes beyond Size() raise EReadPastEnd, as do bytes that
    // are gone because the file shrank.
    void ReadAt(std::uint64_t offset, void* out, std::size_t n) const;
    // ReadAt that copies the bytes that are still there when the file
    // shrank: the count copied, fewer than n only then.
    std::size_t ReadUpTo(std::uint64_t offset, void* out, std::size_t n) const;

    // Front-to-back reading from the start, for a reader that needs no more
    // than one cursor.
    std::uint64_t Position() const { return Cursor.Position(); }
    std::uint64_t Remaining() const { return Cursor.Remaining(); }
    void Skip(std::uint64_t n) { Cursor.Skip(n); }
    void Seek(std::uint64_t offset) { Cursor.Seek(offset); }
    std::int32_t ReadI32() { return Cursor.ReadI32(); }
    double ReadF64() { return Cursor.ReadF64(); }
    void ReadBytes(void* out, std::size_t n) { Cursor.ReadBytes(out, n); }

private:
    // A read failure raises EInOutError naming the file.
    [[noreturn]] void RaiseReadError() const;

    std::string FilePath;
    TFileDescriptor File;
    std::uint64_t FileSize = 0;
    TFileByteCursor Cursor;
};
