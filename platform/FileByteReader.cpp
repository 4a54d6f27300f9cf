/*
 * Reads a file only by positioned reads bounded by the size recorded at opening. TFileByteReader
 * owns the descriptor, path and size, and each TFileByteCursor keeps its own position and 64 KiB
 * buffer over a reader. ReadUpTo loops pread until the request is met or the file ends early, and
 * ReadAt insists on the full count. The cursor's ReadBytes, Seek and Skip build front-to-back
 * reading on these two.
 */
#include "FileByteReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "RuntimeErrors.h"

namespace {

constexpr std::size_t kBufferSize = std::size_t(1) << 16;

} // namespace

// Cursor gets *this before File and FileSize are set; its constructor only stores the reference
// and offset, so nothing is read yet.
TFileByteReader::TFileByteReader(const std::string& path, std::uint64_t maxBytes) : FilePath(path), Cursor(*this)
{
    TOpenedFile opened = OpenRegularFile(path, maxBytes);
    File = std::move(opened.Descriptor);
    FileSize = opened.Size;
    ::posix_fadvise(File.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

void TFileByteReader::RaiseReadError() const
{
    throw EInOutError("Cannot read file " + FilePath + ": " + std::strerror(errno));
}

void TFileByteReader::ReadAt(std::uint64_t offset, void* out, std::size_t n) const
{
    if (ReadUpTo(offset, out, n) < n) throw EReadPastEnd(); // the file shrank since it was opened
}

std::size_t TFileByteReader::ReadUpTo(std::uint64_t offset, void* out, std::size_t n) const
{
    // Written as n > FileSize - offset so that offset + n cannot overflow; with size 100, offset
    // 90 and n 20 it raises.
    if (offset > FileSize || n > FileSize - offset) throw EReadPastEnd();
    char* to = static_cast<char*>(out);
    std::size_t done = 0;
    while (done < n) {
        ssize_t got = ::pread(File.Get(), to + done, n - done, static_cast<off_t>(offset + done));
        // A pread interrupted by a signal is simply retried.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) RaiseReadError();
        // A zero return means the file now ends before offset + done, so the short count is
        // returned.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

TFileByteCursor::TFileByteCursor(const TFileByteReader& file, std::uint64_t offset) : File(file), Pos(offset) {}

std::uint64_t TFileByteCursor::Remaining() const
{
    return Pos < File.Size() ? File.Size() - Pos : 0;
}

// A file that shrank fills the buffer as far as it still goes, so that a
// read fails where its own bytes are gone, wherever the buffer starts.
bool TFileByteCursor::Fill()
{
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, Remaining()));
    if (n == 0) return false;
    // Sized to the full buffer even when n is smaller, so later fills do not reallocate.
    Buffer.resize(kBufferSize);
    BufferBegin = 0;
    BufferEnd = File.ReadUpTo(Pos, Buffer.data(), n);
    return BufferEnd > 0;
}

void TFileByteCursor::ReadBytes(void* out, std::size_t n)
{
    char* to = static_cast<char*>(out);
    while (n > 0) {
        if (BufferBegin == BufferEnd) {
            // Large reads go straight to their destination.
            if (n >= kBufferSize) {
                File.ReadAt(Pos, to, n);
                Pos += n;
                return;
            }
            if (!Fill()) throw EReadPastEnd();
        }
        std::size_t part = std::min(n, BufferEnd - BufferBegin);
        std::memcpy(to, Buffer.data() + BufferBegin, part);
        BufferBegin += part;
        Pos += part;
        to += part;
        n -= part;
    }
}

void TFileByteCursor::Seek(std::uint64_t offset)
{
    if (offset > File.Size()) throw EReadPastEnd();
    Pos = offset;
    // Emptying the buffer makes the next read refill from the new position.
    BufferBegin = BufferEnd = 0;
}

// Bytes skipped beyond the buffer are not read at all.
void TFileByteCursor::Skip(std::uint64_t n)
{
    if (n > Remaining()) throw EReadPastEnd();
    // Example: with 100 bytes buffered, Skip(40) only advances BufferBegin, while Skip(200) drops
    // the buffer through Seek.
    if (n <= BufferEnd - BufferBegin) {
        BufferBegin += static_cast<std::size_t>(n);
        Pos += n;
    } else {
        Seek(Pos + n);
    }
}
